zad_fuzz_target(fuzz_menus_commands ${CMAKE_CURRENT_SOURCE_DIR}/menus_commands.cpp game_menus)
# The shell of the core tests.
target_include_directories(fuzz_menus_commands PRIVATE ${CMAKE_SOURCE_DIR}/tests/sources/Core)
