zad_fuzz_target(fuzz_mesh_my3d ${CMAKE_CURRENT_SOURCE_DIR}/mesh_my3d.cpp engine_formats)
