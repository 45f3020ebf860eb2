zad_fuzz_target(fuzz_mesh_lmts ${CMAKE_CURRENT_SOURCE_DIR}/mesh_lmts.cpp engine_formats)
