# Writes the SWF fixture corpus when the build has not (a test run after building only
# some targets). Called with -DPYTHON=... -DTOOLS=... -DOUT=... -DCACHE=...
if(NOT EXISTS ${OUT}/index.json)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${TOOLS} PYTHONPYCACHEPREFIX=${CACHE}
            ${PYTHON} -m swfgen.corpus ${OUT}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "writing the SWF fixture corpus failed")
  endif()
endif()
