zad_fuzz_target(fuzz_mesh_md2 ${CMAKE_CURRENT_SOURCE_DIR}/mesh_md2.cpp engine_formats)
