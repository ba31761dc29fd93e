# The game's own folders. mission, enemy, weapons, ui and monetisation call each other the way
# the game's subsystems do (the ad rewards refresh the screens that asked for them), so they
# build one library, routefire_game, from every source the folders hold (new files are picked up
# at the next build). economy depends on no other game folder and stays its own library.
foreach(dir economy)
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/${dir} ${CMAKE_BINARY_DIR}/src/${dir})
  endif()
endforeach()

set(ROUTEFIRE_GAME_FOLDERS mission enemy weapons ui monetisation)
set(ROUTEFIRE_GAME_SOURCES)
foreach(dir IN LISTS ROUTEFIRE_GAME_FOLDERS)
  file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${dir}/*.cpp)
  list(APPEND ROUTEFIRE_GAME_SOURCES ${dir_sources})
endforeach()

add_library(routefire_game STATIC ${ROUTEFIRE_GAME_SOURCES})
# Game code may use every platform package (through its public header; see cmake/layers.cmake).
target_link_libraries(routefire_game PUBLIC routefire_core routefire_platform routefire_economy)
# The folders' former library names, so a test links whichever folder it tests.
foreach(dir IN LISTS ROUTEFIRE_GAME_FOLDERS)
  add_library(routefire_${dir} ALIAS routefire_game)
endforeach()

# The bot plays the game from above it: a layer of its own on top of routefire_game.
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/bot ${CMAKE_BINARY_DIR}/src/bot)
