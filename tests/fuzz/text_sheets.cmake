zad_fuzz_target(fuzz_text_sheets ${CMAKE_CURRENT_SOURCE_DIR}/text_sheets.cpp game_data)
