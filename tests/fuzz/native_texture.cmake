zad_fuzz_target(fuzz_native_texture ${CMAKE_CURRENT_SOURCE_DIR}/native_texture.cpp engine_video)
