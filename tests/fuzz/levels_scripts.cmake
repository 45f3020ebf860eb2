zad_fuzz_target(fuzz_levels_scripts ${CMAKE_CURRENT_SOURCE_DIR}/levels_scripts.cpp game_levels)
