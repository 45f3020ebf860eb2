zad_fuzz_target(fuzz_oct_loader ${CMAKE_CURRENT_SOURCE_DIR}/oct_loader.cpp engine_formats)
