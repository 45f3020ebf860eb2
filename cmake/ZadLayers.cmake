# One static library per layer of the source tree. A layer's sources are every .cpp below
# its folder (sub-folders that are layers of their own are excluded by the caller), its
# headers are reached by plain file name through the folder's include path.
#
#   zad_layer(NAME engine_core DIR . LINKS game_utils)
#   zad_layer(NAME engine_io EXCLUDE sub LINKS engine_core ZLIB::ZLIB)
function(zad_layer)
  cmake_parse_arguments(L "" "NAME" "LINKS;EXCLUDE;INCLUDES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(ex ${L_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${ex}/")
    list(FILTER headers EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${ex}/")
  endforeach()
  # Every folder that holds a header is on the include path, so includes name files only.
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(h ${headers})
    get_filename_component(d ${h} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  if(sources)
    add_library(${L_NAME} STATIC ${sources})
    target_include_directories(${L_NAME} PUBLIC ${dirs} ${L_INCLUDES})
    target_link_libraries(${L_NAME} PUBLIC ${L_LINKS})
  else()
    add_library(${L_NAME} INTERFACE)
    target_include_directories(${L_NAME} INTERFACE ${dirs} ${L_INCLUDES})
    target_link_libraries(${L_NAME} INTERFACE ${L_LINKS})
  endif()
  # For zad_check_layer_order: the headers the layer offers and every file whose includes count.
  set_property(TARGET ${L_NAME} PROPERTY ZAD_LAYER_HEADERS ${headers})
  set_property(TARGET ${L_NAME} PROPERTY ZAD_LAYER_FILES ${sources} ${headers})
endfunction()

# One GoogleTest program per test folder: every .cpp in it. Tests sit beside the sources they
# test, so a program may also take PARTS from other folders (folders without a program of their
# own, or single files), given relative to its folder; EXCLUDE leaves out files of its folder
# that are another program's parts.
# Its cases run in one process for each suite (cmake/ZadTestSuites.cmake), as the ctest test
# "<program>.<Suite>"; a suite or case that must have a process of its own (it installs a global
# host, changes the environment, opens a window, keeps state no later case may see) is named in
# ALONE and runs as "<program>.<Suite>.<Case>". ZAD_TEST_EACH_CASE gives every case its own.
# TIMEOUT is the limit for one case; a suite has a minute more for each further case.
#   zad_test(NAME test_engine_core LINKS engine_core [TIMEOUT seconds]
#            [PARTS Sub ../Other/XTest.cpp] [EXCLUDE YTest.cpp] [ALONE Suite Suite2.Case]
#            [PROPERTIES ctest properties...])
function(zad_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "LINKS;PARTS;EXCLUDE;ALONE;PROPERTIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex ${T_EXCLUDE})
    if(NOT ${CMAKE_CURRENT_SOURCE_DIR}/${ex} IN_LIST sources)
      message(FATAL_ERROR "Test program ${T_NAME}: no file ${ex} to leave out")
    endif()
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  foreach(part ${T_PARTS})
    set(at ${CMAKE_CURRENT_SOURCE_DIR}/${part})
    if(IS_DIRECTORY ${at})
      file(GLOB part_sources CONFIGURE_DEPENDS ${at}/*.cpp)
      list(APPEND sources ${part_sources})
    elseif(EXISTS ${at})
      list(APPEND sources ${at})
    else()
      message(FATAL_ERROR "Test program ${T_NAME}: no part ${part}")
    endif()
  endforeach()
  if(NOT sources)
    return()
  endif()
  # TestEnvironment.cpp is compiled in (not taken from the support library) so that its
  # start-up object is always linked: it puts SDL and EGL off-screen before main.
  add_executable(${T_NAME} ${sources} ${CMAKE_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(${T_NAME} PRIVATE ${T_LINKS} zad_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  zad_path_definitions(${T_NAME}
    ZAD_TEST_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}
    ZAD_TEST_BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}
    ZAD_SOURCE_ROOT ${CMAKE_SOURCE_DIR})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  zad_test_suites(${T_NAME} TIMEOUT ${T_TIMEOUT} ALONE ${T_ALONE} PROPERTIES ${T_PROPERTIES})
endfunction()

option(ZAD_TEST_EACH_CASE "Run every Google Test case in a process of its own" OFF)

# Registers the cases of a linked test program with ctest, a process per suite
# (cmake/ZadTestSuites.cmake): the program's cases are listed after each link, and the settings
# here are applied when ctest reads them.
function(zad_test_suites target)
  cmake_parse_arguments(S "" "TIMEOUT" "ALONE;PROPERTIES" ${ARGN})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${base}_cases.cmake
    COMMAND ${CMAKE_COMMAND} -D ZT_EXECUTABLE=$<TARGET_FILE:${target}>
            -D ZT_WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -D ZT_CASES_FILE=${base}_cases.cmake
            -P ${CMAKE_SOURCE_DIR}/cmake/ZadTestSuites.cmake
    VERBATIM)
  file(GENERATE OUTPUT ${base}_suites.cmake CONTENT
"if(EXISTS [==[${base}_cases.cmake]==])
  set(ZT_NAME [==[${target}]==])
  set(ZT_EXECUTABLE [==[$<TARGET_FILE:${target}>]==])
  set(ZT_WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])
  set(ZT_TIMEOUT ${S_TIMEOUT})
  set(ZT_EACH_CASE ${ZAD_TEST_EACH_CASE})
  set(ZT_ALONE [==[${S_ALONE}]==])
  set(ZT_PROPERTIES [==[${S_PROPERTIES}]==])
  include([==[${base}_cases.cmake]==])
  include([==[${CMAKE_SOURCE_DIR}/cmake/ZadTestSuites.cmake]==])
  zt_register()
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_suites.cmake)
endfunction()

# ".bdae" fixtures of a test program, written at build time by a Python script with the shared
# fixture writer (tools/bdae) into a folder of the build tree that ends with a "manifest.txt".
# The program waits for them and sees the folder as the macro DEFINE.
#   zad_test_fixtures(TARGET test_x SCRIPT path/make_x.py DIR x-fixtures DEFINE ZAD_X_FIXTURES
#                     COMMENT "Writing ...")
function(zad_test_fixtures)
  cmake_parse_arguments(F "" "TARGET;SCRIPT;DIR;DEFINE;COMMENT" "" ${ARGN})
  find_program(ZAD_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
  find_program(ZAD_SYSTEM_PYTHON3 python3 REQUIRED)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${F_DIR})
  add_custom_command(OUTPUT ${dir}/manifest.txt
    COMMAND ${ZAD_SYSTEM_PYTHON3} ${F_SCRIPT} ${dir}
    DEPENDS ${F_SCRIPT} ${CMAKE_SOURCE_DIR}/tools/bdae/bdae.py
    COMMENT "${F_COMMENT}")
  add_custom_target(${F_TARGET}_fixtures DEPENDS ${dir}/manifest.txt)
  add_dependencies(${F_TARGET} ${F_TARGET}_fixtures)
  zad_path_definitions(${F_TARGET} ${F_DEFINE} ${dir})
endfunction()

# Stops the configuration when a layer depends on a layer that comes after it in the list given
# (lowest first): the list is the order of the layers, and no layer may depend upward. A layer
# depends on another by a link, or by a quoted include line of one of its files that names a
# header which only a later layer has. Includes name files only, so a path in the include line
# is not trusted: "../../x/y.h" counts as "y.h".
#   zad_check_layer_order(game_assets game_objects game_effects ...)
function(zad_check_layer_order)
  # A header name belongs to the lowest layer that has a header of that name: a layer including
  # its own header is never taken for one including a same-named header further up.
  set(at 0)
  foreach(layer ${ARGN})
    get_target_property(headers ${layer} ZAD_LAYER_HEADERS)
    foreach(h ${headers})
      get_filename_component(name ${h} NAME)
      if(NOT DEFINED owner_${name})
        set(owner_${name} ${at})
      endif()
    endforeach()
    math(EXPR at "${at} + 1")
  endforeach()

  set(below)
  set(at 0)
  foreach(layer ${ARGN})
    get_target_property(type ${layer} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${layer} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${layer} LINK_LIBRARIES)
    endif()
    foreach(link ${links})
      list(FIND ARGN ${link} linked)
      if(linked GREATER -1 AND NOT link IN_LIST below)
        message(FATAL_ERROR "Layer ${layer} links ${link}, which is not below it")
      endif()
    endforeach()
    get_target_property(files ${layer} ZAD_LAYER_FILES)
    foreach(f ${files})
      file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
      foreach(line ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" path "${line}")
        get_filename_component(name ${path} NAME)
        if(DEFINED owner_${name} AND owner_${name} GREATER at)
          list(GET ARGN ${owner_${name}} owner)
          message(FATAL_ERROR "${f} of layer ${layer} includes \"${path}\" of layer ${owner}, "
                              "which is not below it")
        endif()
      endforeach()
    endforeach()
    list(APPEND below ${layer})
    math(EXPR at "${at} + 1")
  endforeach()
endfunction()
