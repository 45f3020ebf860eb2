zad_fuzz_target(fuzz_mesh_3ds ${CMAKE_CURRENT_SOURCE_DIR}/mesh_3ds.cpp engine_formats)
