zad_fuzz_target(fuzz_directx ${CMAKE_CURRENT_SOURCE_DIR}/directx.cpp engine_formats)
