zad_fuzz_target(fuzz_movie ${CMAKE_CURRENT_SOURCE_DIR}/movie.cpp lib_cin)
