/*
 * Gathers the triangles of the world's active, non-trigger colliders into a walkable and an
 * obstacle list, and reduces those lists and the build settings to one 64-bit key. Each collider's
 * triangles are appended to the shared list and then repaired in place from their own start index
 * on, so those gathered earlier are not touched. The key depends on the order of the triangles as
 * well as on their values. The query-only snapExtents stays out of both the hash and the settings
 * comparison.
 */
#include "platform/navigation/nav_geometry.hpp"

#include <bit>
#include <cmath>
#include <string>

#include "core/object.hpp"
#include "core/value.hpp"
#include "core/world.hpp"
#include "platform/physics/collider.hpp"

namespace rf {

namespace {

// Drops triangles (from index `first` on) that have a non-finite vertex; returns how many.
std::size_t dropNonFinite(std::vector<Vec3>& tris, std::size_t first) {
    // Compacts in place: kept never runs ahead of i, so no triangle is overwritten before it is
    // read.
    std::size_t kept = first, dropped = 0;
    for (std::size_t i = first; i + 2 < tris.size(); i += 3) {
        if (isFinite(tris[i]) && isFinite(tris[i + 1]) && isFinite(tris[i + 2])) {
            tris[kept++] = tris[i];
            tris[kept++] = tris[i + 1];
            tris[kept++] = tris[i + 2];
        } else {
            ++dropped;
        }
    }
    tris.resize(kept);
    return dropped;
}

void appendCollider(const Collider& c, std::vector<Vec3>& out, Log& log) {
    const std::size_t first = out.size();
    c.collectTriangles(out);
    // Ten added vertices become nine, which keeps the next collider's triangles aligned on a
    // multiple of three.
    out.resize(first + (out.size() - first) / 3 * 3);  // a ragged tail is not a triangle
    const std::string where = c.object().path();
    // Has to come before the winding check, where one NaN vertex would spoil the sums.
    if (const std::size_t dropped = dropNonFinite(out, first))
        log.write("navigation: collider on " + where + " gave " + std::to_string(dropped) +
                  " triangles with non-finite vertices; they are left out of the navmesh");
    if (fixInsideOutWinding(out, first))
        log.write("navigation: collider on " + where +
                  " winds its triangles inside out; they are turned round for the navmesh");
}

struct FnvHash {
    std::uint64_t h = 14695981039346656037ull;
    void bytes(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    void real(float f) { bytes(std::bit_cast<std::uint32_t>(f == 0.0f ? 0.0f : f)); }
    void integer(int i) { bytes(static_cast<std::uint32_t>(i)); }
    void vec(const Vec3& v) {
        real(v.x);
        real(v.y);
        real(v.z);
    }
};

}  // namespace

bool fixInsideOutWinding(std::vector<Vec3>& tris, std::size_t first) {
    if (tris.size() < first + 3) return false;
    Vec3 lo(INFINITY), hi(-INFINITY), centre(0.0f);
    for (std::size_t i = first; i < tris.size(); ++i) {
        lo = glm::min(lo, tris[i]);
        hi = glm::max(hi, tris[i]);
        centre += tris[i];
    }
    centre /= static_cast<float>(tris.size() - first);
    // Six times the signed volume seen from the centre: positive when normals point outwards.
    double volume6 = 0.0;
    for (std::size_t i = first; i + 2 < tris.size(); i += 3) {
        const glm::dvec3 a(tris[i] - centre), b(tris[i + 1] - centre), c(tris[i + 2] - centre);
        volume6 += glm::dot(a, glm::cross(b, c));
    }
    const Vec3 size = hi - lo;
    const double box6 = 6.0 * double(size.x) * double(size.y) * double(size.z);
    // A unit cube wound inside out gives volume6 = -6 against a limit of -0.006 and is flipped; a
    // level flat sheet has box6 = 0 and is left alone.
    if (!(volume6 < -1e-3 * box6) || box6 <= 0.0) return false;
    for (std::size_t i = first; i + 2 < tris.size(); i += 3) std::swap(tris[i + 1], tris[i + 2]);
    return true;
}

NavGeometry collectNavGeometry(World& world) {
    NavGeometry g;
    world.visitActive([&](SceneObject& o) {
        for (const Collider* c : o.getComponents<Collider>()) {
            if (!c->isActiveAndEnabled() || c->isTrigger) continue;
            if (c->navArea == NavArea::Walkable) appendCollider(*c, g.walkable, world.log());
            else if (c->navArea == NavArea::Obstacle) appendCollider(*c, g.obstacles, world.log());
        }
        return true;
    });
    return g;
}

std::uint64_t hashNavInput(const NavGeometry& g, const NavSettings& s) {
    FnvHash h;
    // A new setting that shapes the mesh must be added to these values, or two different meshes
    // would share a key.
    for (float f : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope,
                    s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError})
        h.real(f);
    h.integer(s.regionMinSize);
    h.integer(s.regionMergeSize);
    h.integer(s.maxGridCells);
    // The count goes in ahead of the vertices, so that the same triangles split differently
    // between the two lists feed different data to the hash.
    h.integer(static_cast<int>(g.walkable.size()));
    for (const Vec3& v : g.walkable) h.vec(v);
    h.integer(static_cast<int>(g.obstacles.size()));
    for (const Vec3& v : g.obstacles) h.vec(v);
    return h.h;
}

bool sameBuildSettings(const NavSettings& a, const NavSettings& b) {
    // Giving the copy a's snapExtents cancels that field out and leaves the others to operator==.
    NavSettings bq = b;
    bq.snapExtents = a.snapExtents;
    return a == bq;
}

}  // namespace rf
