zad_fuzz_target(fuzz_swf_movie ${CMAKE_CURRENT_SOURCE_DIR}/swf_movie.cpp swf_backend)
