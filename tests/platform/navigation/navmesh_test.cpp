// The Navigation service: building from colliders, the cache, sampling and path queries.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "nav_test_support.hpp"

using namespace rf;
using namespace rf::navtest;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A world with the test ground, the wall at the origin and a closed pen at (12, 12).
struct NavMeshTest : ::testing::Test {
    std::unique_ptr<World> world;
    Navigation* nav = nullptr;
    void SetUp() override {
        registerTypes();
        world = std::make_unique<World>();
        addGround(*world);
        addWall(*world);
        addPen(*world, 12, 12);
        nav = &installNavigation(*world);
    }
};

// How far the mesh outline may stray from the eroded edge: edgeMaxError cells.
constexpr float kOutlineError = 1.3f * 0.3f + 0.05f;

// Horizontal distance from p to the rectangle [x0,x1] x [z0,z1].
float distanceToRect(const Vec3& p, float x0, float x1, float z0, float z1) {
    const float dx = std::max({x0 - p.x, 0.0f, p.x - x1});
    const float dz = std::max({z0 - p.z, 0.0f, p.z - z1});
    return std::sqrt(dx * dx + dz * dz);
}

// True when the segment a-b passes through the rectangle [x0,x1] x [z0,z1] (sampled every 5 cm).
bool crossesRect(const Vec3& a, const Vec3& b, float x0, float x1, float z0, float z1) {
    const int steps = std::max(1, static_cast<int>(glm::distance(a, b) / 0.05f));
    for (int i = 0; i <= steps; ++i) {
        const Vec3 p = glm::mix(a, b, static_cast<float>(i) / steps);
        if (p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1) return true;
    }
    return false;
}

TEST_F(NavMeshTest, BuildsOneMeshFromTheWalkableAndObstacleColliders) {
    const NavBuildReport& r = nav->lastBuild();
    EXPECT_TRUE(r.hasMesh);
    EXPECT_FALSE(r.fromCache);
    EXPECT_EQ(r.walkableTriangles, 12u);
    EXPECT_EQ(r.obstacleTriangles, 5u * 12u);
    EXPECT_GT(r.polygons, 4);
    EXPECT_EQ(nav->buildCount(), 1);
    EXPECT_EQ(countLogLines(*world, "navmesh built"), 1);
}

TEST_F(NavMeshTest, PathAroundTheWallIsCompleteAndAvoidsIt) {
    const Vec3 from(-8, 0, 0), to(8, 0, 0);
    const NavPath p = nav->findPath(from, to);
    ASSERT_EQ(p.status, NavPathStatus::Complete);
    ASSERT_GE(p.cornerCount(), 3u);  // start, at least one turn at a wall end, end
    EXPECT_LT(flatDistance(p.corners.front(), from), 0.01f);
    EXPECT_LT(flatDistance(p.corners.back(), to), 0.01f);
    // Straight across is 16 m; round either end of the 12 m wall (plus the 0.6 m margin) ~21.6 m.
    EXPECT_GT(p.length(), 20.5f);
    EXPECT_LT(p.length(), 23.0f);
    for (std::size_t i = 1; i < p.corners.size(); ++i)
        EXPECT_FALSE(crossesRect(p.corners[i - 1], p.corners[i], -1.0f, 1.0f, -6.0f, 6.0f))
            << "segment " << i << " cuts through the wall";
    // The turns keep the agent margin (0.6 m, less the outline simplification) off the wall.
    for (std::size_t i = 1; i + 1 < p.corners.size(); ++i)
        EXPECT_GT(distanceToRect(p.corners[i], -1.0f, 1.0f, -6.0f, 6.0f), 0.6f - kOutlineError);
}

TEST_F(NavMeshTest, PathOnOpenGroundIsAStraightLine) {
    const NavPath p = nav->findPath(Vec3(-15, 0, -15), Vec3(15, 0, -15));
    ASSERT_EQ(p.status, NavPathStatus::Complete);
    EXPECT_EQ(p.cornerCount(), 2u);
    EXPECT_NEAR(p.length(), 30.0f, 0.05f);
}

struct StatusCase {
    const char* name;
    Vec3 from, to;
    NavPathStatus status;
};

TEST_F(NavMeshTest, PathStatusTellsCompletePartialAndInvalid) {
    const StatusCase cases[] = {
        {"open ground", {-15, 0, -15}, {15, 0, -15}, NavPathStatus::Complete},
        {"destination a little above the ground", {-15, 0, -15}, {5, 1.5f, -15}, NavPathStatus::Complete},
        {"destination just off the eroded edge", {0, 0, -15}, {19.9f, 0, -15}, NavPathStatus::Complete},
        {"destination inside the closed pen", {-8, 0, 0}, {12, 0, 12}, NavPathStatus::Partial},
        {"destination far off the ground", {-8, 0, 0}, {100, 0, 100}, NavPathStatus::Partial},
        {"destination inside the wall", {-8, 0, 0}, {0, 1, 0}, NavPathStatus::Partial},
        {"start far off the ground", {100, 0, 100}, {-8, 0, 0}, NavPathStatus::Invalid},
        {"start high above the ground", {-8, 10, 0}, {8, 0, 0}, NavPathStatus::Invalid},
    };
    for (const StatusCase& c : cases) {
        const NavPath p = nav->findPath(c.from, c.to);
        EXPECT_EQ(p.status, c.status) << c.name;
        EXPECT_EQ(p.corners.empty(), c.status == NavPathStatus::Invalid) << c.name;
    }
}

TEST_F(NavMeshTest, PartialPathEndsAtTheNearestReachablePoint) {
    // Into the pen: it stops outside the pen, whose outer faces are 3.5 m from its middle, plus
    // the agent margin.
    const NavPath pen = nav->findPath(Vec3(12, 0, 0), Vec3(12, 0, 12));
    ASSERT_EQ(pen.status, NavPathStatus::Partial);
    EXPECT_NEAR(flatDistance(pen.corners.back(), Vec3(12, 0, 12)), 3.5f + 0.6f, 0.5f);
    // Far off the ground: it stops at the ground's edge nearest to the destination.
    const NavPath far = nav->findPath(Vec3(0, 0, -15), Vec3(100, 0, -15));
    ASSERT_EQ(far.status, NavPathStatus::Partial);
    EXPECT_NEAR(far.corners.back().x, kGroundHalf - 0.6f, 0.5f);
    EXPECT_NEAR(far.corners.back().z, -15.0f, 0.5f);
}

TEST_F(NavMeshTest, NonFinitePointsAreRefusedWithOneLogLine) {
    EXPECT_EQ(nav->findPath(Vec3(kNaN, 0, 0), Vec3(8, 0, 0)).status, NavPathStatus::Invalid);
    EXPECT_EQ(countLogLines(*world, "findPath refused"), 1);
    EXPECT_EQ(nav->findPath(Vec3(-8, 0, 0), Vec3(0, INFINITY, 0)).status, NavPathStatus::Invalid);
    EXPECT_EQ(countLogLines(*world, "findPath refused"), 2);
}

struct SampleCase {
    const char* name;
    Vec3 point;
    float maxDistance;
    bool found;
};

TEST_F(NavMeshTest, SamplePositionFindsTheNearestMeshPointWithinTheDistance) {
    const SampleCase cases[] = {
        {"on the ground", {3, 0, -10}, 1.0f, true},
        {"half a metre above", {3, 0.5f, -10}, 1.0f, true},
        {"five metres above, one allowed", {3, 5, -10}, 1.0f, false},
        {"five metres above, six allowed", {3, 5, -10}, 6.0f, true},
        {"inside the wall, one allowed", {0, 1, 0}, 1.0f, false},
        {"inside the wall, three allowed", {0, 1, 0}, 3.0f, true},
        {"beyond the edge, one allowed", {21.5f, 0, 0}, 1.0f, false},
        {"beyond the edge, three allowed", {21.5f, 0, 0}, 3.0f, true},
    };
    for (const SampleCase& c : cases) {
        const std::optional<Vec3> hit = nav->samplePosition(c.point, c.maxDistance);
        ASSERT_EQ(hit.has_value(), c.found) << c.name;
        if (!hit) continue;
        EXPECT_LE(glm::distance(*hit, c.point), c.maxDistance) << c.name;
        // The surface lies just above the ground's top face, never inside the wall's footprint.
        EXPECT_GT(hit->y, -0.05f) << c.name;
        EXPECT_LT(hit->y, 0.45f) << c.name;
        EXPECT_FALSE(std::abs(hit->x) < 1.2f && std::abs(hit->z) < 6.2f) << c.name;
    }
    // On open ground the nearest point is straight below.
    const std::optional<Vec3> below = nav->samplePosition(Vec3(3, 0.5f, -10), 1.0f);
    ASSERT_TRUE(below);
    EXPECT_LT(flatDistance(*below, Vec3(3, 0, -10)), 0.01f);
}

TEST_F(NavMeshTest, SamplePositionRefusesBadInputWithALogLine) {
    EXPECT_FALSE(nav->samplePosition(Vec3(3, 0, 3), 0.0f));
    EXPECT_FALSE(nav->samplePosition(Vec3(3, 0, 3), -1.0f));
    EXPECT_FALSE(nav->samplePosition(Vec3(3, 0, 3), kNaN));
    EXPECT_FALSE(nav->samplePosition(Vec3(kNaN, 0, 3), 1.0f));
    EXPECT_EQ(countLogLines(*world, "samplePosition refused"), 4);
    // An unbounded distance is allowed: the nearest point anywhere.
    EXPECT_TRUE(nav->samplePosition(Vec3(500, 0, 0), INFINITY));
}

// ---- the cache ----

TEST_F(NavMeshTest, RebuildingTheSameGeometryTakesTheCachedMesh) {
    const NavBuildReport first = nav->lastBuild();
    const NavBuildReport again = nav->rebuild();
    EXPECT_TRUE(again.fromCache);
    EXPECT_EQ(again.inputHash, first.inputHash);
    EXPECT_EQ(nav->buildCount(), 1);
    EXPECT_EQ(nav->cacheHits(), 1);
    EXPECT_EQ(nav->navMesh() != nullptr, true);

    // Moving the wall changes the input: a new build, and the path now goes through the gap.
    SceneObject* wall = world->find("/Wall");
    ASSERT_NE(wall, nullptr);
    wall->transform().setPosition(Vec3(0, 1, 12));
    const NavBuildReport moved = nav->rebuild();
    EXPECT_FALSE(moved.fromCache);
    EXPECT_NE(moved.inputHash, first.inputHash);
    EXPECT_EQ(nav->buildCount(), 2);
    EXPECT_NEAR(nav->findPath(Vec3(-8, 0, 0), Vec3(8, 0, 0)).length(), 16.0f, 0.05f);

    // Back where it was: the first mesh again, from the cache.
    wall->transform().setPosition(Vec3(0, 1, 0));
    EXPECT_TRUE(nav->rebuild().fromCache);
    EXPECT_EQ(nav->buildCount(), 2);
    EXPECT_GT(nav->findPath(Vec3(-8, 0, 0), Vec3(8, 0, 0)).length(), 20.5f);
}

TEST_F(NavMeshTest, BuildSettingsArePartOfTheCacheKey) {
    const float narrow = nav->findPath(Vec3(-8, 0, 0), Vec3(8, 0, 0)).length();
    NavSettings s = nav->settings();
    s.agentRadius = 1.2f;
    nav->setSettings(s);
    EXPECT_FALSE(nav->rebuild().fromCache);
    // A wider agent keeps farther from the wall, so its way round is longer.
    const NavPath p = nav->findPath(Vec3(-8, 0, 0), Vec3(8, 0, 0));
    ASSERT_EQ(p.status, NavPathStatus::Complete);
    for (std::size_t i = 1; i + 1 < p.corners.size(); ++i)
        EXPECT_GT(distanceToRect(p.corners[i], -1.0f, 1.0f, -6.0f, 6.0f), 1.2f - kOutlineError);
    EXPECT_GT(p.length(), narrow + 0.4f);
    // Query-only settings do not rebuild.
    s.snapExtents = Vec3(2, 3, 2);
    nav->setSettings(s);
    EXPECT_TRUE(nav->rebuild().fromCache);
    EXPECT_EQ(nav->buildCount(), 2);
}

TEST_F(NavMeshTest, TheCacheIsBoundedAndDropsTheLeastRecentlyUsedMesh) {
    SceneObject* wall = world->find("/Wall");
    for (int i = 1; i <= 5; ++i) {
        wall->transform().setPosition(Vec3(0, 1, static_cast<float>(i)));
        nav->rebuild();
        EXPECT_LE(nav->cachedMeshes(), 4u);
    }
    EXPECT_EQ(nav->buildCount(), 6);
    wall->transform().setPosition(Vec3(0, 1, 5));  // the newest: still cached
    EXPECT_TRUE(nav->rebuild().fromCache);
    wall->transform().setPosition(Vec3(0, 1, 0));  // the first: evicted, built again
    EXPECT_FALSE(nav->rebuild().fromCache);
    EXPECT_EQ(nav->buildCount(), 7);
}

// ---- what counts as geometry ----

struct GeometryCase {
    const char* name;
    void (*change)(Box& extra);
    bool blocks;  // a 2 x 2 x 6 box at (0, 1, -15) in the way of the straight path below
};

TEST(NavGeometryChoice, OnlyActiveEnabledSolidNavCollidersCount) {
    registerTypes();
    const GeometryCase cases[] = {
        {"obstacle", [](Box&) {}, true},
        {"trigger", [](Box& b) { b.isTrigger = true; }, false},
        {"nav area none", [](Box& b) { b.navArea = NavArea::None; }, false},
        {"disabled", [](Box& b) { b.setEnabled(false); }, false},
        {"inactive object", [](Box& b) { b.object().setActive(false); }, false},
    };
    for (const GeometryCase& c : cases) {
        World world;
        addGround(world);
        Box& extra = addBox(world, "Extra", Vec3(0, 1, -15), Vec3(2, 2, 6), NavArea::Obstacle);
        c.change(extra);
        Navigation& nav = installNavigation(world);
        const NavPath p = nav.findPath(Vec3(-8, 0, -15), Vec3(8, 0, -15));
        ASSERT_EQ(p.status, NavPathStatus::Complete) << c.name;
        EXPECT_EQ(p.length() > 17.0f, c.blocks) << c.name << ": length " << p.length();
    }
}

TEST(NavGeometryChoice, WithoutWalkableCollidersThereIsNoMeshAndQueriesSaySo) {
    registerTypes();
    World world;
    addWall(world);  // an obstacle alone is nothing to walk on
    Navigation& nav = installNavigation(world);
    EXPECT_FALSE(nav.hasNavMesh());
    EXPECT_EQ(nav.findPath(Vec3(0), Vec3(1, 0, 0)).status, NavPathStatus::Invalid);
    EXPECT_FALSE(nav.samplePosition(Vec3(0), 5.0f));
    // Ground added later takes effect on rebuild.
    addGround(world);
    EXPECT_TRUE(nav.rebuild().hasMesh);
    EXPECT_EQ(nav.findPath(Vec3(-15, 0, -15), Vec3(15, 0, -15)).status, NavPathStatus::Complete);
}

TEST(NavGeometryChoice, SteepAndOversizedGroundIsHandled) {
    registerTypes();
    {
        // A ramp of 60 degrees is too steep to walk: its top face gives no mesh.
        World world;
        Box& ramp = addBox(world, "Ramp", Vec3(0), Vec3(10, 1, 10), NavArea::Walkable);
        ramp.transform().setLocalEulerAngles(Vec3(60, 0, 0));
        EXPECT_FALSE(installNavigation(world).hasNavMesh());
    }
    {
        // A ground far bigger than any level is refused with one line instead of a huge build.
        World world;
        addBox(world, "Huge", Vec3(0, -0.5f, 0), Vec3(5000, 1, 5000), NavArea::Walkable);
        EXPECT_FALSE(installNavigation(world).hasNavMesh());
        EXPECT_EQ(countLogLines(world, "check the collider sizes"), 1);
    }
    {
        // Settings out of range: one line, no mesh.
        World world;
        addGround(world);
        NavSettings s;
        s.cellSize = 0.0f;
        EXPECT_FALSE(installNavigation(world, s).hasNavMesh());
        EXPECT_EQ(countLogLines(world, "settings are out of range"), 1);
    }
}

TEST(NavDeterminism, TheSameCollidersGiveTheSameMeshAndPaths) {
    registerTypes();
    std::vector<Vec3> corners[2];
    std::uint64_t hashes[2];
    for (int run = 0; run < 2; ++run) {
        World world;
        addGround(world);
        addWall(world);
        addPen(world, 12, 12);
        Navigation& nav = installNavigation(world);
        hashes[run] = nav.lastBuild().inputHash;
        corners[run] = nav.findPath(Vec3(-8, 0, 3), Vec3(14, 0, -4)).corners;
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    ASSERT_FALSE(corners[0].empty());
    EXPECT_EQ(corners[0], corners[1]);
}

}  // namespace
