zad_fuzz_target(fuzz_mesh_md3 ${CMAKE_CURRENT_SOURCE_DIR}/mesh_md3.cpp engine_formats)
