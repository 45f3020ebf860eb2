zad_fuzz_target(fuzz_scene_file ${CMAKE_CURRENT_SOURCE_DIR}/scene_file.cpp engine_nodes engine_scene)
