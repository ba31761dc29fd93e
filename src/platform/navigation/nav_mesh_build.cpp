// Recast pipeline for one single-tile navmesh: rasterise, filter, erode by the agent radius,
// partition into regions (watershed), trace contours, make polygons and the height detail, then
// pack it for Detour.

#include <cmath>
#include <cstring>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>
#include <string>
#include <vector>

#include "platform/navigation/nav_mesh_detour.hpp"

namespace rf {

static_assert(sizeof(Vec3) == 3 * sizeof(float), "Vec3 arrays are passed to Recast as float triples");

NavMesh::NavMesh(dtNavMesh* mesh, int polygons, const Vec3& boundsMin, const Vec3& boundsMax)
    : mesh_(mesh), polygons_(polygons), boundsMin_(boundsMin), boundsMax_(boundsMax) {}

// Frees the tile data too, since buildNavMesh() loads it with DT_TILE_FREE_DATA; the mesh handed
// to the constructor is owned from then on.
NavMesh::~NavMesh() { dtFreeNavMesh(mesh_); }

namespace {

// One deleter for the Recast types used here, so that each early return in buildNavMesh() frees
// what was allocated so far.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

// Quiet context: no timers, Recast's own log off (failures are reported by step name).
struct QuietContext : rcContext {
    QuietContext() : rcContext(false) {}
};

rcConfig makeConfig(const NavSettings& s, const Vec3& bmin, const Vec3& bmax) {
    rcConfig c;
    std::memset(&c, 0, sizeof(c));
    c.cs = s.cellSize;
    c.ch = s.cellHeight;
    c.walkableSlopeAngle = s.agentMaxSlope;
    // World units become whole cells, rounded to the cautious side: height and radius up, climb
    // down. Height 1.9 at cellHeight 0.25 gives 8 cells and climb 0.9 gives 3; radius 0.5 at
    // cellSize 0.3 gives 2.
    c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    c.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    c.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
    c.maxSimplificationError = s.edgeMaxError;
    // The settings are side lengths in cells while Recast wants areas: 8 becomes 64.
    c.minRegionArea = s.regionMinSize * s.regionMinSize;
    c.mergeRegionArea = s.regionMergeSize * s.regionMergeSize;
    // Detour packs at most 6 vertices per polygon; a higher value would make dtCreateNavMeshData
    // fail.
    c.maxVertsPerPoly = 6;
    // A distance below 0.9 cells turns sampling off; 6 at cellSize 0.3 gives a sample every 1.8
    // units.
    c.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
    c.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    std::memcpy(c.bmin, &bmin.x, sizeof(c.bmin));
    std::memcpy(c.bmax, &bmax.x, sizeof(c.bmax));
    rcCalcGridSize(c.bmin, c.bmax, c.cs, &c.width, &c.height);
    return c;
}

bool settingsUsable(const NavSettings& s) {
    // cellSize and cellHeight are divisors in makeConfig(), so zero must not get through; a NaN
    // fails its comparison and is refused too.
    auto positive = [](float f) { return std::isfinite(f) && f > 0.0f; };
    return positive(s.cellSize) && positive(s.cellHeight) && positive(s.agentHeight) && s.agentRadius >= 0.0f &&
           s.agentMaxClimb >= 0.0f && s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f && s.regionMinSize >= 0 &&
           s.regionMergeSize >= 0 && positive(s.edgeMaxError) && s.edgeMaxLength >= 0.0f && s.maxGridCells > 0;
}

// Area of each walkable triangle: ground when flatter than the slope limit, else solid.
std::vector<unsigned char> walkableAreas(const std::vector<Vec3>& tris, float maxSlopeDegrees) {
    // At 45 degrees minUp is about 0.707. Only upward normals can pass, so the triangles must wind
    // the right way round by now; one without area keeps RC_NULL_AREA.
    const float minUp = std::cos(glm::radians(maxSlopeDegrees));
    std::vector<unsigned char> areas(tris.size() / 3, RC_NULL_AREA);
    for (std::size_t t = 0; t < areas.size(); ++t) {
        const Vec3 n = glm::cross(tris[3 * t + 1] - tris[3 * t], tris[3 * t + 2] - tris[3 * t]);
        const float len = glm::length(n);
        if (len > 0.0f && n.y / len > minUp) areas[t] = RC_WALKABLE_AREA;
    }
    return areas;
}

// Bounds of the walkable ground, with head room above for the clearance test.
void groundBounds(const NavGeometry& g, const NavSettings& s, Vec3& bmin, Vec3& bmax) {
    bmin = Vec3(INFINITY);
    bmax = Vec3(-INFINITY);
    // Ground alone sets the bounds; the rasteriser clips obstacles to them, so a distant blocker
    // does not enlarge the grid.
    for (const Vec3& v : g.walkable) {
        bmin = glm::min(bmin, v);
        bmax = glm::max(bmax, v);
    }
    bmin.y -= s.cellHeight;
    // An obstacle up to this far above the highest ground still lands in the grid and can take
    // away the clearance below it.
    bmax.y += s.agentHeight + s.agentMaxClimb;
}

}  // namespace

std::unique_ptr<NavMesh> buildNavMesh(const NavGeometry& g, const NavSettings& s, Log& log) {
    // Empty ground gives null without a word; the other failures below log one line and give null
    // as well.
    if (g.walkable.empty()) return nullptr;
    if (!settingsUsable(s)) {
        log.write("navigation: navmesh settings are out of range (sizes must be positive, slope below 90); "
                  "no navmesh built");
        return nullptr;
    }
    Vec3 bmin, bmax;
    groundBounds(g, s, bmin, bmax);
    rcConfig cfg = makeConfig(s, bmin, bmax);
    // Checked before the grid is allocated: 1000 units at cellSize 0.25 already make 4000 cells
    // per side.
    if (cfg.width > s.maxGridCells || cfg.height > s.maxGridCells) {
        log.write("navigation: walkable ground spans " + std::to_string(cfg.width) + " x " +
                  std::to_string(cfg.height) + " cells, more than " + std::to_string(s.maxGridCells) +
                  " per side; check the collider sizes. No navmesh built");
        return nullptr;
    }
    QuietContext ctx;
    auto fail = [&](const char* step) -> std::unique_ptr<NavMesh> {
        log.write(std::string("navigation: navmesh build failed at ") + step + "; no navmesh built");
        return nullptr;
    };

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("the heightfield");
    // Ground first: an obstacle rasterised afterwards takes over the top of the spans it covers.
    const auto groundAreas = walkableAreas(g.walkable, s.agentMaxSlope);
    if (!rcRasterizeTriangles(&ctx, &g.walkable[0].x, groundAreas.data(), static_cast<int>(groundAreas.size()),
                              *solid, cfg.walkableClimb))
        return fail("rasterising the ground");
    if (!g.obstacles.empty()) {
        // Obstacle triangles go in as solid whatever their slope. Where one rises no more than
        // walkableClimb cells above ground it touches, Recast's span merge keeps the walkable
        // area.
        const std::vector<unsigned char> solidAreas(g.obstacleTriangles(), RC_NULL_AREA);
        if (!rcRasterizeTriangles(&ctx, &g.obstacles[0].x, solidAreas.data(), static_cast<int>(solidAreas.size()),
                                  *solid, cfg.walkableClimb))
            return fail("rasterising the obstacles");
    }
    // The order counts: the first filter makes low bumps within climbing height walkable, and the
    // next two must judge those spans as well, taking away ledges and places without head room.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("the compact heightfield");
    // No later step reads the solid field, so its memory goes before the next stages allocate
    // theirs.
    solid.reset();
    // Shrinks the ground by the agent's radius, so that path queries can treat the agent as a
    // point. It has to precede the distance field, from which the watershed regions are grown.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding by the agent radius");
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("the distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("the regions");

    RecastPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("the contours");
    RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("the polygons");
    RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    // Still needs chf for the surface heights, which the flat polygons only approximate.
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("the height detail");
    if (pmesh->npolys == 0) {
        log.write("navigation: no walkable area is left once the agent clearance is applied; no navmesh built");
        return nullptr;
    }
    // A Detour query filter passes a polygon only when they share a flag, so one left at 0 cannot
    // be walked on.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kNavWalkFlag : 0;

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // World units here, while cfg holds the same limits in cells.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    std::memcpy(params.bmin, pmesh->bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, pmesh->bmax, sizeof(params.bmax));
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("packing the Detour data");
    dtNavMesh* mesh = dtAllocNavMesh();
    if (mesh == nullptr) {
        dtFree(data);
        return fail("allocating the Detour mesh");
    }
    // With DT_TILE_FREE_DATA the mesh owns data once init succeeds; until then it has to be freed
    // by hand, as both failure branches do.
    if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(mesh);
        return fail("loading the Detour mesh");
    }
    const Vec3 lo(pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]);
    const Vec3 hi(pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]);
    return std::make_unique<NavMesh>(mesh, pmesh->npolys, lo, hi);
}

}  // namespace rf
