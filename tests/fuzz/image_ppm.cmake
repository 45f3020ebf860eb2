zad_fuzz_target(fuzz_image_ppm ${CMAKE_CURRENT_SOURCE_DIR}/image_ppm.cpp engine_video)
