zad_fuzz_target(fuzz_swf_actions ${CMAKE_CURRENT_SOURCE_DIR}/swf_actions.cpp lib_gameswf)
