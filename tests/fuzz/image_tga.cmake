zad_fuzz_target(fuzz_image_tga ${CMAKE_CURRENT_SOURCE_DIR}/image_tga.cpp engine_video)
