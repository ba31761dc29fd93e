#pragma once
// NavGeometry: the triangles a navmesh is built from, gathered from the scene's colliders, and
// the hash that keys the navmesh cache. Internal to the navigation package.

#include <cstdint>
#include <vector>

#include "core/math.hpp"
#include "platform/navigation/nav_settings.hpp"

namespace rf {

class World;

struct NavGeometry {
    // World-space triangles, 3 vertices each: ground to walk on, and blockers carved out of it.
    std::vector<Vec3> walkable;
    std::vector<Vec3> obstacles;

    // Triangle counts of each role.
    std::size_t walkableTriangles() const { return walkable.size() / 3; }
    std::size_t obstacleTriangles() const { return obstacles.size() / 3; }
    bool operator==(const NavGeometry&) const = default;
};

// Every active, enabled, non-trigger collider whose navArea is Walkable or Obstacle, in hierarchy
// order. Triangles with a non-finite vertex are dropped; a closed collider whose triangles wind
// inside out is flipped. Each such fault logs one line naming the object.
NavGeometry collectNavGeometry(World& world);

// Turns a closed triangle soup that winds inside out (negative volume) the right way round.
// Returns true when it flipped. Open surfaces (no enclosed volume) are left as they are.
bool fixInsideOutWinding(std::vector<Vec3>& triangles, std::size_t first);

// Stable 64-bit hash of the geometry and the build settings (FNV-1a over the float bits, -0 as
// 0). Query-only settings (snapExtents) do not change the mesh and are not part of it.
std::uint64_t hashNavInput(const NavGeometry& geometry, const NavSettings& settings);

// True when the two settings build the same navmesh (everything but the query-only fields).
bool sameBuildSettings(const NavSettings& a, const NavSettings& b);

}  // namespace rf
