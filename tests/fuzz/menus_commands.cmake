zad_fuzz_target(fuzz_menus_commands ${CMAKE_CURRENT_SOURCE_DIR}/menus_commands.cpp game_menus)
