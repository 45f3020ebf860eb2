zad_fuzz_target(fuzz_xml_reader ${CMAKE_CURRENT_SOURCE_DIR}/xml_reader.cpp engine_io)
