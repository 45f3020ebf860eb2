zad_fuzz_target(fuzz_mesh_dmf ${CMAKE_CURRENT_SOURCE_DIR}/mesh_dmf.cpp engine_formats)
