# Paths the test and benchmark programs need (fixtures written into the build tree, scripts and
# data of the source tree) reach them as macros, but never as the clone's absolute paths: the
# compiler cache keys on the whole command line, so a command holding them would differ from one
# clone to another and a fresh clone could never be served. Each macro is instead a call that
# finds its tree when the program runs (tests/support/RuntimePaths.h) over the part of the path
# relative to that tree; a path outside both trees (a system program) stays as it is. Either way
# the macro is an expression of type const char* that stays valid for the whole run, but not a
# string literal: it cannot be pasted to another literal.
#   zad_path_definitions(test_x ZAD_X_FIXTURES ${CMAKE_CURRENT_BINARY_DIR}/x
#                               ZAD_X_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/x.py)

# The finder, built only for the programs that use it (it needs neither Google Test nor the
# engine, so the benchmarks link it as well).
add_library(zad_runtime_paths STATIC EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/support/RuntimePaths.cpp)

function(zad_path_definitions target)
  set(pairs ${ARGN})
  list(LENGTH pairs count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "zad_path_definitions(${target}): give pairs of a macro name and a path")
  endif()
  set(definitions)
  while(pairs)
    list(POP_FRONT pairs name path)
    # The build tree usually lies inside the source tree, so it is tried first.
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE in_build)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${path}" NORMALIZE in_source)
    if(in_build)
      file(RELATIVE_PATH relative ${CMAKE_BINARY_DIR} ${path})
      list(APPEND definitions "${name}=zadtest::buildPath(\"${relative}\")")
    elseif(in_source)
      file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
      list(APPEND definitions "${name}=zadtest::sourcePath(\"${relative}\")")
    else()
      list(APPEND definitions "${name}=\"${path}\"")
    endif()
  endwhile()
  target_compile_definitions(${target} PRIVATE ${definitions})
  # Included by its absolute path, which the compiler cache rewrites to a relative one as it does
  # the include folders.
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-include${CMAKE_SOURCE_DIR}/tests/support/RuntimePaths.h>)
  target_link_libraries(${target} PRIVATE zad_runtime_paths)
endfunction()
