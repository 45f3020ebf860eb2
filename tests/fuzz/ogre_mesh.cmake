zad_fuzz_target(fuzz_ogre_mesh ${CMAKE_CURRENT_SOURCE_DIR}/ogre_mesh.cpp engine_formats)
zad_fuzz_target(fuzz_ogre_material ${CMAKE_CURRENT_SOURCE_DIR}/ogre_material.cpp engine_formats)
