zad_fuzz_target(fuzz_bitmap_font ${CMAKE_CURRENT_SOURCE_DIR}/bitmap_font.cpp swf_backend)
