# Precompiled headers: the library headers nearly every translation unit pulls in (the JSON
# library, GLM, the standard containers, GoogleTest in test programs) are parsed once per
# target instead of once per source file. Applied to every C++ target after the tree is
# defined, so folder CMakeLists need not know about it.

set(ROUTEFIRE_PCH_COMMON
  <algorithm> <cstdint> <functional> <map> <memory> <optional> <string> <string_view>
  <unordered_map> <utility> <vector> <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)

# routefire_precompile_tree(DIR): gives every library and program below DIR the common
# precompiled headers; programs linking GoogleTest get <gtest/gtest.h> too.
function(routefire_precompile_tree dir)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    routefire_precompile_tree(${sub})
  endforeach()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(skip ${target} ROUTEFIRE_NO_PCH)
    if(skip)
      continue()
    endif()
    set(headers ${ROUTEFIRE_PCH_COMMON})
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links AND "GTest::gtest" IN_LIST links)
      list(APPEND headers <gtest/gtest.h>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
  endforeach()
endfunction()
