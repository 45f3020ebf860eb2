zad_fuzz_target(fuzz_savegame ${CMAKE_CURRENT_SOURCE_DIR}/savegame.cpp game_core)
