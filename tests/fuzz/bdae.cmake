zad_fuzz_target(fuzz_bdae ${CMAKE_CURRENT_SOURCE_DIR}/bdae.cpp engine_collada)
