zad_fuzz_target(fuzz_mesh_csm ${CMAKE_CURRENT_SOURCE_DIR}/mesh_csm.cpp engine_formats)
