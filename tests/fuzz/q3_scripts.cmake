zad_fuzz_target(fuzz_q3_scripts ${CMAKE_CURRENT_SOURCE_DIR}/q3_scripts.cpp engine_formats)
