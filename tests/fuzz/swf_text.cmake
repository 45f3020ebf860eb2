zad_fuzz_target(fuzz_swf_text ${CMAKE_CURRENT_SOURCE_DIR}/swf_text.cpp swf_backend)
