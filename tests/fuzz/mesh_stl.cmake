zad_fuzz_target(fuzz_mesh_stl ${CMAKE_CURRENT_SOURCE_DIR}/mesh_stl.cpp engine_formats)
