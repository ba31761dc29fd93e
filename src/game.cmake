# The game's own folders. Each defines the library routefire_<folder>; the folders use each
# other the way the subsystems do (cyclic links between these static libraries are fine).
foreach(dir mission enemy weapons economy ui monetisation bot)
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/${dir} ${CMAKE_BINARY_DIR}/src/${dir})
  endif()
endforeach()
