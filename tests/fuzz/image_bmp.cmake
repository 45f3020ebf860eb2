zad_fuzz_target(fuzz_image_bmp ${CMAKE_CURRENT_SOURCE_DIR}/image_bmp.cpp engine_video)
