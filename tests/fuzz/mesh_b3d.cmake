zad_fuzz_target(fuzz_mesh_b3d ${CMAKE_CURRENT_SOURCE_DIR}/mesh_b3d.cpp engine_formats)
