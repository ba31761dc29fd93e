// The navmesh follows scene loads: built when a scene loads, reused from the cache on reload.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "nav_test_support.hpp"

using namespace rf;
using namespace rf::navtest;
namespace fs = std::filesystem;

namespace {

// A throwaway content directory: an arena (ground, wall, agent), an empty scene and a level far
// from the arena.
struct SceneDir {
    // The process id keeps test processes running at the same time apart. Within one process the
    // path is the same each time, so two SceneDirs must not be alive together.
    fs::path root = fs::temp_directory_path() / ("rf-nav-" + std::to_string(::getpid()));
    SceneDir() {
        // Creates the root as well, which has to exist before the streams below open their files.
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before a scene is loaded.
        fs::create_directories(root / "scenes");
        std::ofstream(root / "assets.json") << "{}";
        // The ground and wall have the sizes and places that addGround and addWall use, so path
        // lengths match those of the other tests.
        std::ofstream(root / "scenes/Arena.scene.json") << R"({"objects": [
          {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
           "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40], "navArea": "Walkable"}}]},
          {"name": "Wall", "transform": {"position": [0, 1, 0]},
           "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 12], "navArea": "Obstacle"}}]},
          {"name": "Runner", "transform": {"position": [-8, 0, 0]},
           "components": [{"type": "NavAgent", "fields": {"speed": 5, "stoppingDistance": 0.5}}]}
        ]})";
        std::ofstream(root / "scenes/Empty.scene.json") << R"({"objects": [{"name": "Nothing"}]})";
        // Another level far from the arena, with its own agent.
        std::ofstream(root / "scenes/Far.scene.json") << R"({"objects": [
          {"name": "Ground", "transform": {"position": [500, -0.5, 0]},
           "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20], "navArea": "Walkable"}}]},
          {"name": "Scout", "transform": {"position": [500, 0, 0]}, "components": [{"type": "NavAgent"}]}
        ]})";
    }
    // The tests declare the directory before the World, so the World is destroyed first and the
    // files outlast it.
    ~SceneDir() { fs::remove_all(root); }
};

TEST(NavScenes, LoadingBuildsAndReloadingTheSameSceneReusesTheMesh) {
    registerTypes();
    SceneDir dir;
    WorldOptions o;
    o.contentDir = dir.root.string();
    World world(o);
    Navigation& nav = installNavigation(world);
    EXPECT_FALSE(nav.hasNavMesh());

    ASSERT_TRUE(world.loadScene("Arena"));
    // Each load is followed by one step before the mesh and agents are checked.
    world.step(1.0f / 60);
    EXPECT_TRUE(nav.hasNavMesh());
    EXPECT_EQ(nav.buildCount(), 1);
    auto* runner = world.find("/Runner")->getComponent<NavAgent>();
    ASSERT_NE(runner, nullptr);
    // The value comes from the scene file, which shows that its fields reached the component.
    EXPECT_EQ(runner->speed, 5.0f);
    EXPECT_TRUE(runner->isOnNavMesh());
    EXPECT_TRUE(runner->setDestination(Vec3(8, 0, 0)));
    // Straight across would be 16 m. With a 0.6 m margin the path bends near (-1.6, 6.6) and (1.6,
    // 6.6), about 9.2 + 3.2 + 9.2 = 21.6 m, so more than 20.5 m means it goes round the wall.
    EXPECT_GT(runner->remainingDistance(), 20.5f);

    // Reload: new objects, same colliders, so the mesh comes from the cache.
    ASSERT_TRUE(world.loadScene("Arena"));
    world.step(1.0f / 60);
    // Cache hits are counted apart from builds, so the build count stays at 1.
    EXPECT_EQ(nav.buildCount(), 1);
    EXPECT_EQ(nav.cacheHits(), 1);
    EXPECT_TRUE(nav.lastBuild().fromCache);
    // The reload replaced the objects, so the earlier pointer must not be used again and the agent
    // is looked up anew.
    runner = world.find("/Runner")->getComponent<NavAgent>();
    EXPECT_TRUE(runner->isOnNavMesh());
    // One, not two: the agent of the replaced scene no longer counts.
    EXPECT_EQ(nav.agentCount(), 1u);

    // A scene with nothing to walk on leaves no mesh; coming back is a cache hit again.
    ASSERT_TRUE(world.loadScene("Empty"));
    world.step(1.0f / 60);
    EXPECT_FALSE(nav.hasNavMesh());
    EXPECT_EQ(nav.agentCount(), 0u);
    ASSERT_TRUE(world.loadScene("Arena"));
    world.step(1.0f / 60);
    EXPECT_TRUE(nav.hasNavMesh());
    // The arena's mesh stayed in the cache while the empty scene had none in use.
    EXPECT_EQ(nav.buildCount(), 1);
    EXPECT_EQ(nav.cacheHits(), 2);
}

TEST(NavScenes, AgentsOfTheNextSceneAreNotTriedAgainstTheOldMesh) {
    registerTypes();
    SceneDir dir;
    WorldOptions o;
    o.contentDir = dir.root.string();
    World world(o);
    Navigation& nav = installNavigation(world);
    ASSERT_TRUE(world.loadScene("Arena"));
    world.step(1.0f / 60);
    // This ground covers x from 490 to 510 and the arena's ends at 20. An agent placed here before
    // the mesh changed would be off the old one and log a line, which the count of 0 below rules
    // out.
    ASSERT_TRUE(world.loadScene("Far"));
    world.step(1.0f / 60);
    EXPECT_EQ(nav.buildCount(), 2);
    NavAgent* scout = world.find("/Scout")->getComponent<NavAgent>();
    EXPECT_TRUE(scout->isOnNavMesh());
    EXPECT_EQ(countLogLines(world, "not on the navmesh"), 0);
}

TEST(NavScenes, TheSampleSceneWalksItsAgentRoundTheObstacle) {
    registerTypes();
    WorldOptions o;
    o.contentDir = ROUTEFIRE_CONTENT_DIR;
    World world(o);
    Navigation& nav = installNavigation(world);
    ASSERT_TRUE(world.loadScene("NavSample"));
    world.step(1.0f / 60);
    ASSERT_TRUE(nav.hasNavMesh());
    SceneObject* walker = world.find("/Walker");
    SceneObject* target = world.find("/Target");
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(target, nullptr);
    NavAgent* agent = walker->getComponent<NavAgent>();
    ASSERT_NE(agent, nullptr);
    // Copied once, so the path query, the walk and the final check share the same goal.
    const Vec3 goal = target->transform().position();
    const NavPath p = nav.findPath(walker->transform().position(), goal);
    ASSERT_EQ(p.status, NavPathStatus::Complete);
    // A straight path has two corners, its start and end; a third means at least one turn.
    EXPECT_GE(p.cornerCount(), 3u);  // the obstacle stands between them
    ASSERT_TRUE(agent->setDestination(goal));
    // Gives up after 1800 frames, 30 seconds of world time. The result is not looked at, because
    // an agent that ran out of time fails the distance check below.
    runUntil(world, [&] { return agent->remainingDistance() <= agent->stoppingDistance; }, 60 * 30);
    EXPECT_LE(flatDistance(walker->transform().position(), goal), agent->stoppingDistance + 0.01f);
}

}  // namespace
