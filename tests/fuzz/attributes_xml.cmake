zad_fuzz_target(fuzz_attributes_xml ${CMAKE_CURRENT_SOURCE_DIR}/attributes_xml.cpp engine_io)
