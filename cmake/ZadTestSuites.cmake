# The cases of a Google Test program as ctest tests, one process for each suite. A process costs
# more than most cases (the sanitizers' start-up, the program's own), so a suite's cases share
# one; the cases named in the program's ALONE list, and every case when ZAD_TEST_EACH_CASE is on,
# keep a process of their own.
#
# Two steps:
# - after each link, `cmake -D ZT_EXECUTABLE=... -D ZT_WORKING_DIRECTORY=... -D ZT_CASES_FILE=...
#   -P ZadTestSuites.cmake` lists the program's cases into ZT_CASES_FILE;
# - ctest includes the program's file written at configure time (zad_test_suites), which sets the
#   settings, includes this file and calls zt_register(): the settings take effect on the next
#   ctest run, without a new link.
# ctest reads this file with the oldest policies: its functions keep this file's.
cmake_policy(VERSION 3.25)

# Quotes an argument of a written file with brackets that cannot occur in it.
function(zt_quote out text)
  set(eq "=")
  while(text MATCHES "\\]${eq}\\]")
    string(APPEND eq "=")
  endwhile()
  set(${out} "[${eq}[${text}]${eq}]" PARENT_SCOPE)
endfunction()

# Runs the program's listing and writes its suites and cases as set() lines.
function(zt_list)
  execute_process(
    COMMAND "${ZT_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${ZT_WORKING_DIRECTORY}"
    TIMEOUT 120
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ZT_EXECUTABLE}: listing its tests failed (${result}):\n${listing}\n${listing_errors}")
  endif()
  # The listing: "Suite." at the line's start, then "  Case" lines; parameterised ones are
  # "Prefix/Suite." and "  Case/0  # GetParam() = ...". The comments (parameter values) can hold
  # anything, brackets and semicolons too: they go first.
  string(REGEX REPLACE "#[^\n]*" "" listing "${listing}")
  string(REPLACE ";" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  set(suite "")
  set(text "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ][^ ]*)\\.[ ]*$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      string(MAKE_C_IDENTIFIER "${suite}" key)
      set(cases_${key})
    elseif(suite AND line MATCHES "^  ([^ ]+)")
      string(MAKE_C_IDENTIFIER "${suite}" key)
      list(APPEND cases_${key} "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(NOT suites)
    message(FATAL_ERROR "${ZT_EXECUTABLE}: no test found in its listing:\n${listing}")
  endif()
  zt_quote(q "${suites}")
  string(APPEND text "set(ZT_SUITES ${q})\n")
  foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${suite}" key)
    zt_quote(q "${cases_${key}}")
    string(APPEND text "set(ZT_CASES_${key} ${q})\n")
  endforeach()
  file(WRITE "${ZT_CASES_FILE}" "${text}")
endfunction()

# Adds the listed cases as ctest tests, with the program's settings: ZT_NAME, ZT_EXECUTABLE,
# ZT_WORKING_DIRECTORY, ZT_TIMEOUT (one case's limit), ZT_EACH_CASE, ZT_ALONE, ZT_PROPERTIES.
function(zt_register)
  # One test: its name after the program's, the gtest filter it runs and its cases' count. A
  # suite has the limit of one case and a minute for each further case; the larger ones start
  # first. Exit status 77: every case that ran was skipped (tests/support/TestEnvironment.cpp).
  macro(zt_add name filter cases)
    math(EXPR timeout "${ZT_TIMEOUT} + 60 * (${cases} - 1)")
    if(timeout GREATER 3600)
      set(timeout 3600)
    endif()
    add_test("${ZT_NAME}.${name}" "${ZT_EXECUTABLE}" "--gtest_filter=${filter}")
    set_tests_properties("${ZT_NAME}.${name}" PROPERTIES WORKING_DIRECTORY "${ZT_WORKING_DIRECTORY}"
                         TIMEOUT ${timeout} COST ${cases} SKIP_RETURN_CODE 77 ${ZT_PROPERTIES})
  endmacro()

  foreach(alone IN LISTS ZT_ALONE)
    string(REGEX REPLACE "\\.[^.]*$" "" alone_suite "${alone}")
    string(REGEX REPLACE "^.*\\." "" alone_case "${alone}")
    string(MAKE_C_IDENTIFIER "${alone_suite}" key)
    if(NOT alone IN_LIST ZT_SUITES AND NOT alone_case IN_LIST ZT_CASES_${key})
      message(WARNING "${ZT_NAME}: ALONE names ${alone}, which is no suite or case of it")
    endif()
  endforeach()

  foreach(suite IN LISTS ZT_SUITES)
    string(MAKE_C_IDENTIFIER "${suite}" key)
    list(LENGTH ZT_CASES_${key} n)
    set(shared)
    foreach(case IN LISTS ZT_CASES_${key})
      if(ZT_EACH_CASE OR suite IN_LIST ZT_ALONE OR "${suite}.${case}" IN_LIST ZT_ALONE)
        zt_add("${suite}.${case}" "${suite}.${case}" 1)
      else()
        list(APPEND shared "${case}")
      endif()
    endforeach()
    list(LENGTH shared left)
    if(left EQUAL n AND n GREATER 0)
      zt_add("${suite}" "${suite}.*" ${n})
    elseif(left GREATER 0)
      # Some cases went alone: the rest are named one by one.
      list(TRANSFORM shared PREPEND "${suite}.")
      list(JOIN shared ":" filter)
      zt_add("${suite}" "${filter}" ${left})
    endif()
  endforeach()
endfunction()

if(ZT_CASES_FILE)
  zt_list()
endif()
