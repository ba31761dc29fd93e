# Runs one console script with the built program: fails on a non-zero exit, and on output that
# differs from EXPECTED when that is given.
# OVERLAY, when given, names files copied over a scratch copy of CONTENT first.
if(OVERLAY)
  set(scratch ${PREFS}.content)
  file(REMOVE_RECURSE ${scratch})
  file(COPY ${CONTENT}/ DESTINATION ${scratch})
  file(COPY ${OVERLAY}/ DESTINATION ${scratch})
  set(CONTENT ${scratch})
endif()
file(REMOVE ${PREFS} ${PREFS}-wal ${PREFS}-shm)
execute_process(COMMAND ${BINARY} exec ${SCRIPT} --content ${CONTENT} --prefs ${PREFS}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(REMOVE ${PREFS} ${PREFS}-wal ${PREFS}-shm)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} exited with ${rc}\n${out}\n${err}")
endif()
if(EXPECTED)
  file(READ ${EXPECTED} want)
  if(NOT out STREQUAL want)
    message(FATAL_ERROR "${SCRIPT} printed:\n${out}\nexpected:\n${want}")
  endif()
endif()
message("${out}")
