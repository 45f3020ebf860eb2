zad_fuzz_target(fuzz_image_png ${CMAKE_CURRENT_SOURCE_DIR}/image_png.cpp engine_video)
