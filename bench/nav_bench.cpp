// Path query cost: Navigation::findPath against the same Detour calls made by hand
// (findNearestPoly for both ends, findPath, findStraightPath) on the same navmesh.
// scripts/bench.sh compares BM_ServicePath with BM_RawDetourPath (goal: ratio <= 1.2).

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/navigation/nav_mesh_detour.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/box_collider.hpp"

namespace {

using rf::NavArea;
using rf::Vec3;

void addBox(rf::World& world, const Vec3& position, const Vec3& size, NavArea area) {
    rf::SceneObject* o = world.createObject("Box");
    o->transform().setPosition(position);
    auto* b = o->addComponent<rf::BoxCollider>();
    b->size = size;
    b->navArea = area;
}

// A 40 x 40 m ground with a row of pillars and a long wall, so paths have several turns.
struct Level {
    std::unique_ptr<rf::World> world = std::make_unique<rf::World>();
    rf::Navigation* nav = nullptr;
    Level() {
        addBox(*world, Vec3(0, -0.5f, 0), Vec3(40, 1, 40), NavArea::Walkable);
        addBox(*world, Vec3(0, 1, 0), Vec3(2, 2, 24), NavArea::Obstacle);
        for (int i = 0; i < 5; ++i)
            addBox(*world, Vec3(-10.0f + 5.0f * i, 1, 8.0f - 4.0f * (i % 2)), Vec3(1.5f, 2, 1.5f), NavArea::Obstacle);
        nav = &rf::installNavigation(*world);
    }
};

// One level for both benchmarks, so they query the very same mesh.
Level& level() {
    static Level shared;
    return shared;
}

// The queries both benchmarks run, in turn: each goes round the wall.
const std::array<std::pair<Vec3, Vec3>, 4> kQueries = {{
    {Vec3(-15, 0, 10), Vec3(15, 0, -10)},
    {Vec3(-12, 0, -14), Vec3(12, 0, 14)},
    {Vec3(15, 0, 3), Vec3(-15, 0, 5)},
    {Vec3(-5, 0, 16), Vec3(6, 0, -16)},
}};

void BM_ServicePath(benchmark::State& state) {
    rf::Navigation& nav = *level().nav;
    std::size_t i = 0, corners = 0;
    for (auto _ : state) {
        const auto& q = kQueries[i++ % kQueries.size()];
        rf::NavPath p = nav.findPath(q.first, q.second);
        corners += p.cornerCount();
        benchmark::DoNotOptimize(p);
    }
    state.counters["corners"] = benchmark::Counter(static_cast<double>(corners), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ServicePath);

void BM_RawDetourPath(benchmark::State& state) {
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(&level().nav->navMesh()->detour(), 2048);
    dtQueryFilter filter;
    filter.setIncludeFlags(rf::kNavWalkFlag);
    const float extents[3] = {1.0f, 2.0f, 1.0f};
    std::array<dtPolyRef, 256> polys{};
    std::array<float, 3 * 258> straight{};
    std::size_t i = 0, corners = 0;
    for (auto _ : state) {
        const auto& q = kQueries[i++ % kQueries.size()];
        dtPolyRef startRef = 0, endRef = 0;
        float start[3], end[3];
        query->findNearestPoly(&q.first.x, extents, &filter, &startRef, start);
        query->findNearestPoly(&q.second.x, extents, &filter, &endRef, end);
        int n = 0, count = 0;
        query->findPath(startRef, endRef, start, end, &filter, polys.data(), &n, static_cast<int>(polys.size()));
        query->findStraightPath(start, end, polys.data(), n, straight.data(), nullptr, nullptr, &count, 258);
        corners += static_cast<std::size_t>(count);
        benchmark::DoNotOptimize(straight);
    }
    state.counters["corners"] = benchmark::Counter(static_cast<double>(corners), benchmark::Counter::kAvgIterations);
    dtFreeNavMeshQuery(query);
}
BENCHMARK(BM_RawDetourPath);

}  // namespace

BENCHMARK_MAIN();
