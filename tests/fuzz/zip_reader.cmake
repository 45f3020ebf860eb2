zad_fuzz_target(fuzz_zip_reader ${CMAKE_CURRENT_SOURCE_DIR}/zip_reader.cpp engine_io)
