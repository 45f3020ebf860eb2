# The Debian packages the layers build on, each behind one imported target name.
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(Freetype REQUIRED)
find_package(Threads REQUIRED)

function(zad_import_library target lib header)
  find_library(${target}_LIB NAMES ${lib} REQUIRED)
  find_path(${target}_INCLUDE NAMES ${header} PATH_SUFFIXES ${ARGN} REQUIRED)
  add_library(zad::${target} UNKNOWN IMPORTED GLOBAL)
  set_target_properties(zad::${target} PROPERTIES
    IMPORTED_LOCATION ${${target}_LIB}
    INTERFACE_INCLUDE_DIRECTORIES ${${target}_INCLUDE})
endfunction()

zad_import_library(sdl SDL SDL.h SDL)
zad_import_library(gles1 GLESv1_CM GLES/gl.h)
zad_import_library(egl EGL EGL/egl.h)
zad_import_library(x11 X11 X11/Xlib.h)
zad_import_library(tinyxml tinyxml tinyxml.h)
zad_import_library(openal openal AL/al.h)
zad_import_library(box2d box2d box2d/box2d.h)
target_compile_definitions(zad::tinyxml INTERFACE TIXML_USE_STL)

if(ZAD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZAD_BENCH)
  find_package(benchmark REQUIRED)
endif()
