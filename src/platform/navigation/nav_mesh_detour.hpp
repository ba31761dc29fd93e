#pragma once
// NavMesh: a built Detour navigation mesh, immutable once made, shared by the service, the cache
// and the agents. Internal to the navigation package (and its benchmark): game code never
// includes this header, so Detour stays behind the package's public headers.

#include <memory>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "core/log.hpp"
#include "core/math.hpp"
#include "platform/navigation/nav_geometry.hpp"
#include "platform/navigation/nav_settings.hpp"

namespace rf {

// Flag set on every walkable polygon; the default query filter needs a non-zero flag.
inline constexpr unsigned short kNavWalkFlag = 1;

class NavMesh {
public:
    // Takes ownership of `mesh` (allocated with dtAllocNavMesh).
    NavMesh(dtNavMesh* mesh, int polygons, const Vec3& boundsMin, const Vec3& boundsMax);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The Detour mesh, for queries (a dtNavMeshQuery per user).
    const dtNavMesh& detour() const { return *mesh_; }
    // Walkable polygons of the mesh.
    int polygonCount() const { return polygons_; }
    // World-space box the mesh was built in (the ground with head room above).
    Vec3 boundsMin() const { return boundsMin_; }
    Vec3 boundsMax() const { return boundsMax_; }

private:
    dtNavMesh* mesh_;
    int polygons_;
    Vec3 boundsMin_, boundsMax_;
};

// Builds a navmesh with Recast from `geometry`: walkable triangles flatter than the slope limit
// are ground, obstacle triangles are solid and never walkable. Returns nullptr when there is no
// walkable ground (silently) or when the build fails (one line on `log` saying why).
std::unique_ptr<NavMesh> buildNavMesh(const NavGeometry& geometry, const NavSettings& settings, Log& log);

}  // namespace rf
