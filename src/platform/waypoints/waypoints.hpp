#pragma once
// The waypoints package: what game code includes. Path containers (ordered waypoints) and
// path movers that ride them.

#include "platform/waypoints/path_container.hpp"
#include "platform/waypoints/path_mover.hpp"

namespace rf {

class TypeRegistry;

// Registers PathContainer and PathMover.
void registerWaypointsTypes(TypeRegistry& registry);

}  // namespace rf
