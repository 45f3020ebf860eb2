zad_fuzz_target(fuzz_design_tables ${CMAKE_CURRENT_SOURCE_DIR}/design_tables.cpp game_data)
