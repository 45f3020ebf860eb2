zad_fuzz_target(fuzz_mesh_xml ${CMAKE_CURRENT_SOURCE_DIR}/mesh_xml.cpp engine_formats)
