zad_fuzz_target(fuzz_pak_reader ${CMAKE_CURRENT_SOURCE_DIR}/pak_reader.cpp engine_io)
