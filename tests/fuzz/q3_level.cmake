zad_fuzz_target(fuzz_q3_level ${CMAKE_CURRENT_SOURCE_DIR}/q3_level.cpp engine_formats)
