zad_fuzz_target(fuzz_obj_mtl ${CMAKE_CURRENT_SOURCE_DIR}/obj_mtl.cpp engine_formats)
