# Helpers shared by every folder's CMakeLists.

set(ROUTEFIRE_CONTENT_DIR "${PROJECT_SOURCE_DIR}/content")

# routefire_test(NAME SOURCES... LIBS libs... [RUNNER command...]): one GoogleTest binary
# registered with CTest; RUNNER, when given, is the command the binary runs under.
function(routefire_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;RUNNER" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    ROUTEFIRE_CONTENT_DIR="${ROUTEFIRE_CONTENT_DIR}"
    ROUTEFIRE_TEST_DIR="${PROJECT_SOURCE_DIR}/tests")
  add_test(NAME ${name} COMMAND ${ARG_RUNNER} $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "ROUTEFIRE_TEST=1")
endfunction()
