/*
 * Runs Detour queries against one attached mesh at a time. A caller snaps a point to get a start
 * polygon, plans a corridor from it, then turns the corridor into corners. Planning writes to one
 * shared polygon buffer, so corners have to be taken before the next plan.
 */
#include "platform/navigation/nav_query.hpp"

#include <algorithm>
#include <recastnavigation/DetourCommon.h>

#include "platform/navigation/nav_mesh_detour.hpp"

namespace rf {

NavQuery::NavQuery() : query_(dtAllocNavMeshQuery()) {
    filter_.setIncludeFlags(kNavWalkFlag);
    filter_.setExcludeFlags(0);
}

NavQuery::~NavQuery() { dtFreeNavMeshQuery(query_); }

bool NavQuery::attach(std::shared_ptr<const NavMesh> mesh) {
    mesh_.reset();
    if (mesh == nullptr || query_ == nullptr) return mesh == nullptr;
    if (dtStatusFailed(query_->init(&mesh->detour(), kMaxSearchNodes))) return false;
    // The Detour query holds only a raw pointer to the mesh; this shared pointer keeps the mesh
    // alive while queries use it.
    mesh_ = std::move(mesh);
    return true;
}

std::optional<NavSnap> NavQuery::snap(const Vec3& p, const Vec3& halfExtents) {
    if (!ready()) return std::nullopt;
    NavSnap s;
    const dtStatus st = query_->findNearestPoly(asFloats(p), asFloats(halfExtents), &filter_, &s.ref, asFloats(s.point));
    // Success with ref 0 means nothing was in range.
    if (dtStatusFailed(st) || s.ref == 0) return std::nullopt;
    return s;
}

std::optional<NavSnap> NavQuery::snapAnywhere(const Vec3& p) {
    if (!ready()) return std::nullopt;
    // The farther bound on each axis, plus a margin of 1, makes the box cover the whole mesh. With
    // x bounds 0 to 10 and p.x = -5, the distances are 5 and 15, so reach is 16 and the search
    // spans -21 to 11.
    const Vec3 reach = glm::max(glm::abs(p - mesh_->boundsMin()), glm::abs(p - mesh_->boundsMax())) + Vec3(1.0f);
    return snap(p, reach);
}

NavPlan NavQuery::plan(dtPolyRef startRef, const Vec3& startPos, const Vec3& to, const Vec3& endExtents) {
    NavPlan out;
    if (!ready() || startRef == 0) return out;
    bool nearTarget = true;
    std::optional<NavSnap> end = snap(to, endExtents);
    if (!end) {
        nearTarget = false;
        end = snapAnywhere(to);
        if (!end) return out;
    }
    int n = 0;
    const dtStatus st = query_->findPath(startRef, end->ref, asFloats(startPos), asFloats(end->point), &filter_,
                                         polys_, &n, kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) return out;
    // findPath can succeed without arriving; a last polygon other than the wanted one also shows
    // that.
    const bool cutOff = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys_[n - 1] != end->ref;
    out.end = end->point;
    // The end moves to the point of the last reached polygon closest to the wanted end, so it lies
    // inside the corridor.
    if (cutOff) query_->closestPointOnPoly(polys_[n - 1], asFloats(end->point), asFloats(out.end), nullptr);
    out.status = (nearTarget && !cutOff) ? NavPathStatus::Complete : NavPathStatus::Partial;
    out.polyCount = n;
    return out;
}

void NavQuery::straightPath(const Vec3& start, const Vec3& end, const dtPolyRef* polys, int polyCount,
                            std::vector<Vec3>& out) {
    out.clear();
    if (!ready() || polyCount <= 0) return;
    int count = 0;
    const dtStatus st = query_->findStraightPath(asFloats(start), asFloats(end), polys, polyCount, straight_, nullptr,
                                                 nullptr, &count, kMaxPathPolys + 2);
    if (dtStatusFailed(st)) return;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out.emplace_back(straight_[3 * i], straight_[3 * i + 1], straight_[3 * i + 2]);
}

}  // namespace rf
