#pragma once
// Navigation: the navigation service of a World. It builds the navmesh when a scene has loaded
// (from every active, enabled, non-trigger collider marked Walkable or Obstacle), answers path
// and nearest-point queries, and moves the NavAgents once per frame.
//
// Building: the input (triangles and build settings) is hashed; a mesh built from the same input
// before is taken from a small in-memory cache, so reloading a scene does not run Recast again.
// Colliders added or moved after the load take effect on rebuild().
//
// Frame order: agents move in onLateFrame, after every OnTick, sequence, delayed call and
// OnLateTick of the frame, and before OnGuiDraw and the end-of-frame waits. A destination set
// during the frame is walked toward in the same frame; state read at the end of the frame
// (remaining distance, velocity) already includes that frame's movement.
//
// Queries are headless and deterministic: the same colliders and calls give the same answers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/math.hpp"
#include "core/service.hpp"
#include "platform/navigation/nav_path.hpp"
#include "platform/navigation/nav_settings.hpp"

namespace rf {

class World;
class NavAgent;
class NavMesh;
class NavQuery;
class NavMeshCache;

// What the latest build did.
struct NavBuildReport {
    bool hasMesh = false;    // a navmesh is in use after the build
    bool fromCache = false;  // it was taken from the cache (Recast did not run)
    std::size_t walkableTriangles = 0;  // triangles gathered from Walkable colliders
    std::size_t obstacleTriangles = 0;  // and from Obstacle colliders
    int polygons = 0;            // polygons of the mesh in use (0 without one)
    std::uint64_t inputHash = 0; // hash of the triangles and build settings
};

class Navigation final : public Service {
public:
    // A service for `world` with no mesh yet (installNavigation also builds one).
    explicit Navigation(World& world, NavSettings settings = {});
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    // ---- building ----
    // Gathers the colliders again and puts the matching navmesh in use (cached or built). Agents
    // are put back onto the new mesh and keep their destinations.
    NavBuildReport rebuild();
    // True while a navmesh is in use.
    bool hasNavMesh() const;
    // The report of the latest rebuild (also the one run when a scene loaded).
    const NavBuildReport& lastBuild() const { return lastBuild_; }
    // Navmeshes built by Recast so far (cache hits not counted).
    int buildCount() const { return builds_; }
    // Rebuilds answered from the cache so far.
    int cacheHits() const { return cacheHits_; }
    // Meshes the cache holds now (at most its capacity, 4).
    std::size_t cachedMeshes() const;
    // Settings of the mesh build and of snapping points onto it.
    const NavSettings& settings() const { return settings_; }
    // New settings, used from the next rebuild on.
    void setSettings(const NavSettings& settings) { settings_ = settings; }

    // ---- queries ----
    // Nearest point of the mesh within `maxDistance` (straight-line) of `point`, or nothing (no
    // mesh, nothing that close). A non-finite point or a distance that is not positive is
    // refused with a log line.
    std::optional<Vec3> samplePosition(const Vec3& point, float maxDistance);
    // Path over the mesh. `from` must lie within settings().snapExtents of the mesh (otherwise
    // Invalid); a `to` farther off, or cut off from `from`, gives a Partial path to the nearest
    // reachable point. Non-finite points are refused with a log line (Invalid).
    NavPath findPath(const Vec3& from, const Vec3& to);

    // ---- agents ----
    // Agents currently moved by this service (active and enabled ones).
    std::size_t agentCount() const { return agents_.size(); }

    // ---- service hooks ----
    // Between these two the old scene's mesh is still in use but agents wait to be placed, so
    // the new scene's agents are never tried against the old level.
    void onSceneUnloading(World& world) override;
    void onSceneLoaded(World& world) override;
    // Moves every registered agent by this frame's game time, in registration order.
    void onLateFrame(World& world) override;

    // ---- internals (NavAgent and the benchmark) ----
    // The mesh in use (see nav_mesh_detour.hpp), or nullptr.
    const NavMesh* navMesh() const;
    // Changes whenever another mesh (or none) is put in use; agents re-place themselves on it.
    std::uint32_t meshGeneration() const { return generation_; }
    // True while a scene switch is under way (agents are not placed then).
    bool sceneSwitching() const { return sceneSwitching_; }
    // The shared Detour queries (nav_query.hpp).
    NavQuery& query() { return *query_; }
    World& world() const { return world_; }
    // Agents join when they activate (or on their first use) and leave when they deactivate.
    void addAgent(NavAgent& agent);
    void removeAgent(NavAgent& agent);

private:
    World& world_;
    NavSettings settings_;
    std::unique_ptr<NavQuery> query_;
    std::unique_ptr<NavMeshCache> cache_;
    std::vector<NavAgent*> agents_;  // registration order; each removes itself when it deactivates
    NavBuildReport lastBuild_;
    std::uint32_t generation_ = 0;
    int builds_ = 0;
    int cacheHits_ = 0;
    bool sceneSwitching_ = false;
};

}  // namespace rf
