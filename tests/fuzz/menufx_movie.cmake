zad_fuzz_target(fuzz_menufx_movie ${CMAKE_CURRENT_SOURCE_DIR}/menufx_movie.cpp lib_menufx)
