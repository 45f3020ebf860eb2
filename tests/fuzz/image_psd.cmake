zad_fuzz_target(fuzz_image_psd ${CMAKE_CURRENT_SOURCE_DIR}/image_psd.cpp engine_video)
