zad_fuzz_target(fuzz_objects_level ${CMAKE_CURRENT_SOURCE_DIR}/objects_level.cpp game_objects)
