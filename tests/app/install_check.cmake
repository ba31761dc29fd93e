# Installs the build into a scratch prefix and runs the installed program from elsewhere: it
# must find the content installed beside it, whatever the current directory.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P install_check.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(f bin/routefire share/routefire/content/settings.json share/applications/routefire.desktop)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=ROUTEFIRE_CONTENT ${PREFIX}/bin/routefire check-content
  WORKING_DIRECTORY ${PREFIX}/share
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
# The program names its content by its own real path (a build dir may sit behind a link).
file(REAL_PATH ${PREFIX} real_prefix)
if(NOT rc EQUAL 0 OR NOT err MATCHES "no errors in ${real_prefix}/share/routefire/content")
  message(FATAL_ERROR "installed program did not use its own content (${rc}):\n${out}${err}")
endif()
file(REMOVE_RECURSE ${PREFIX})
