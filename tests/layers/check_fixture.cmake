# Runs the layer check on the fixture tree and compares its breaches with expected.txt, so the
# check itself is tested: every row of expected.txt is a breach it must report, and the
# fixture's allowed includes (core to core, a package's own library-facing header, a relative
# include, game to game, game to a public header, app to a package's inner header, an internal
# header inside its folder, standard and core-interface libraries) must report nothing.
#   cmake -DCHECK=<check_layers.cmake> -DFIXTURE=<fixture dir> -P check_fixture.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE} -P ${CHECK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree with breaches:\n${out}${err}")
endif()
string(REPLACE "\n" ";" lines "${err}")
set(found)
foreach(line IN LISTS lines)
  if(line MATCHES "^layers: src/")
    list(APPEND found "${line}")
  endif()
endforeach()
list(SORT found)
file(STRINGS ${FIXTURE}/expected.txt expected)
list(SORT expected)
if(NOT found STREQUAL expected)
  string(REPLACE ";" "\n" found_text "${found}")
  string(REPLACE ";" "\n" expected_text "${expected}")
  message(FATAL_ERROR "breaches reported:\n${found_text}\n\nbreaches expected:\n${expected_text}")
endif()
