zad_fuzz_target(fuzz_octree_build ${CMAKE_CURRENT_SOURCE_DIR}/octree_build.cpp engine_nodes)
