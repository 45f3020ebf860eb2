zad_fuzz_target(fuzz_image_dds ${CMAKE_CURRENT_SOURCE_DIR}/image_dds.cpp engine_video)
