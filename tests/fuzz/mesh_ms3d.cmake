zad_fuzz_target(fuzz_mesh_ms3d ${CMAKE_CURRENT_SOURCE_DIR}/mesh_ms3d.cpp engine_formats)
