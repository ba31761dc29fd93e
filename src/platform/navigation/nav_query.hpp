#pragma once
// NavQuery: the Detour queries the service and its agents share (snapping points onto the mesh,
// planning a polygon corridor, straight-path corners). One per Navigation; not thread-safe.
// Internal to the navigation package.

#include <memory>
#include <optional>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <vector>

#include "core/math.hpp"
#include "platform/navigation/nav_path.hpp"

namespace rf {

class NavMesh;

// A point on the mesh and the polygon it lies on.
struct NavSnap {
    dtPolyRef ref = 0;
    Vec3 point{0.0f};
};

// A planned corridor: its status, the polygons (in NavQuery::planPolys) and where it ends.
struct NavPlan {
    NavPathStatus status = NavPathStatus::Invalid;
    int polyCount = 0;
    Vec3 end{0.0f};
};

class NavQuery {
public:
    static constexpr int kMaxPathPolys = 256;    // longest corridor (longer paths come back Partial)
    static constexpr int kMaxSearchNodes = 2048; // A* node pool of one query

    // A query with no mesh; attach one before use.
    NavQuery();
    ~NavQuery();
    NavQuery(const NavQuery&) = delete;
    NavQuery& operator=(const NavQuery&) = delete;

    // Points the queries at `mesh` (nullptr: no mesh). False when Detour refuses it.
    bool attach(std::shared_ptr<const NavMesh> mesh);
    // True while a mesh is attached.
    bool ready() const { return mesh_ != nullptr; }
    const NavMesh* mesh() const { return mesh_.get(); }
    // The Detour query and the filter every query uses (walkable polygons only).
    dtNavMeshQuery& detour() { return *query_; }
    const dtQueryFilter& filter() const { return filter_; }

    // Nearest mesh point within the box `halfExtents` around `p`, or nothing.
    std::optional<NavSnap> snap(const Vec3& p, const Vec3& halfExtents);
    // Nearest mesh point to `p` anywhere on the mesh (nothing only without a mesh).
    std::optional<NavSnap> snapAnywhere(const Vec3& p);
    // Corridor from (startRef, startPos) toward `to`. Complete when it reaches the mesh point
    // within `endExtents` of `to`; Partial when `to` is farther off the mesh or cut off from the
    // start (the corridor then ends at the reachable point nearest to it); Invalid when no
    // corridor exists. The polygons stay in planPolys() until the next plan.
    NavPlan plan(dtPolyRef startRef, const Vec3& startPos, const Vec3& to, const Vec3& endExtents);
    const dtPolyRef* planPolys() const { return polys_; }
    // Corner points from start to end through `polyCount` polygons of `polys`, into `out`.
    void straightPath(const Vec3& start, const Vec3& end, const dtPolyRef* polys, int polyCount,
                      std::vector<Vec3>& out);

private:
    dtNavMeshQuery* query_;
    dtQueryFilter filter_;
    std::shared_ptr<const NavMesh> mesh_;
    dtPolyRef polys_[kMaxPathPolys];
    float straight_[3 * (kMaxPathPolys + 2)];
};

// A Vec3 as the float triple Detour takes.
inline const float* asFloats(const Vec3& v) { return &v.x; }
inline float* asFloats(Vec3& v) { return &v.x; }

}  // namespace rf
