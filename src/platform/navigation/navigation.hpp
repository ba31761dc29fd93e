#pragma once
// The navigation package: navmesh built from the scene's colliders (Recast), path and
// nearest-point queries (Detour), and the NavAgent component. Game code includes this header
// only.
//
//   installNavigation(world);                      // once, before scenes load
//   auto* nav = world.service<Navigation>();
//   NavPath p = nav->findPath(a, b);                // p.status, p.corners, p.length()
//   agent->setDestination(target);                  // NavAgent on an object

#include "platform/navigation/nav_agent.hpp"
#include "platform/navigation/nav_path.hpp"
#include "platform/navigation/nav_service.hpp"
#include "platform/navigation/nav_settings.hpp"

namespace rf {

class TypeRegistry;
class World;

// Registers the package's component types ("NavAgent").
void registerNavigationTypes(TypeRegistry& registry);

// Adds the Navigation service to `world` with `settings` (or returns the one it has, whose
// settings stay) and builds the navmesh from what the world holds now; scene loads rebuild it.
Navigation& installNavigation(World& world, const NavSettings& settings = {});

}  // namespace rf
