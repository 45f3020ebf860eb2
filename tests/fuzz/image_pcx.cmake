zad_fuzz_target(fuzz_image_pcx ${CMAKE_CURRENT_SOURCE_DIR}/image_pcx.cpp engine_video)
