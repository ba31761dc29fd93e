// NavAgent: walking a path, arriving, stopping, warping and the bad-input cases.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "nav_test_support.hpp"

using namespace rf;
using namespace rf::navtest;

namespace {

constexpr float kDt = 1.0f / 60.0f;
const Vec3 kStart(-8, 0, 0);
const Vec3 kGoal(8, 0, 0);  // behind the wall: the path goes round one of its ends

// Ground, the wall at the origin, a closed pen at (12, 12) and one agent at kStart.
struct NavAgentTest : ::testing::Test {
    std::unique_ptr<World> world;
    Navigation* nav = nullptr;
    NavAgent* agent = nullptr;
    void SetUp() override {
        registerTypes();
        world = std::make_unique<World>();
        addGround(*world);
        addWall(*world);
        addPen(*world, 12, 12);
        agent = &addAgent(*world, "Agent", kStart);
        nav = &installNavigation(*world);
    }
    Vec3 position() const { return agent->transform().position(); }
    // Steps until the agent has come to rest at the end of its path (or `maxFrames` ran).
    int walkToEnd(int maxFrames = 60 * 20) {
        return runUntil(
            *world, [&] { return agent->remainingDistance() <= agent->stoppingDistance && glm::length(agent->velocity()) == 0.0f; },
            maxFrames);
    }
};

TEST_F(NavAgentTest, StartsOnTheMeshWithNoPath) {
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Invalid);
    EXPECT_TRUE(std::isinf(agent->remainingDistance()));
    EXPECT_EQ(agent->velocity(), Vec3(0.0f));
    EXPECT_EQ(agent->desiredVelocity(), Vec3(0.0f));
    // Put on the mesh surface, right above where it was placed.
    EXPECT_LT(flatDistance(position(), kStart), 0.01f);
    EXPECT_GT(position().y, -0.05f);
    EXPECT_LT(position().y, 0.45f);
    EXPECT_EQ(nav->agentCount(), 1u);
}

struct ArrivalCase {
    float stoppingDistance;
    bool autoBraking;
};

TEST(NavAgentArrival, WalksRoundTheWallAndComesToRestWithinTheStoppingDistance) {
    registerTypes();
    const ArrivalCase cases[] = {{0.0f, true}, {0.0f, false}, {0.5f, true}, {2.0f, true}, {2.0f, false}};
    for (const ArrivalCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stoppingDistance " << c.stoppingDistance << " autoBraking " << c.autoBraking);
        World world;
        addGround(world);
        addWall(world);
        NavAgent& a = addAgent(world, "Agent", kStart);
        a.stoppingDistance = c.stoppingDistance;
        a.autoBraking = c.autoBraking;
        Navigation& nav = installNavigation(world);
        const float pathLength = nav.findPath(kStart, kGoal).length();

        ASSERT_TRUE(a.setDestination(kGoal));
        EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
        EXPECT_NEAR(a.remainingDistance(), pathLength, 0.05f);
        float maxSpeed = 0.0f, lastSpeed = 0.0f, maxSpeedChange = 0.0f;
        for (int i = 0; i < 60 * 12; ++i) {
            world.step(kDt);
            const float s = glm::length(a.velocity());
            maxSpeed = std::max(maxSpeed, s);
            maxSpeedChange = std::max(maxSpeedChange, std::abs(s - lastSpeed));
            lastSpeed = s;
        }
        const Vec3 at = a.transform().position();
        // At rest, the path kept, within the stopping distance (measured along the last leg).
        EXPECT_EQ(a.velocity(), Vec3(0.0f));
        EXPECT_EQ(a.desiredVelocity(), Vec3(0.0f));
        EXPECT_TRUE(a.hasPath());
        EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
        EXPECT_LE(a.remainingDistance(), c.stoppingDistance);
        EXPECT_LE(flatDistance(at, kGoal), c.stoppingDistance + 0.01f);
        EXPECT_GE(flatDistance(at, kGoal), c.stoppingDistance - 0.05f);
        EXPECT_LT(flatDistance(a.destination(), kGoal), 0.01f);
        // Never faster than its speed; speeding up and braking within the acceleration (the frame
        // that lands on the stopping point may shed up to 15% more). Without auto braking it halts.
        EXPECT_LE(maxSpeed, a.speed * 1.001f);
        EXPECT_GT(maxSpeed, a.speed * 0.99f);
        if (c.autoBraking) {
            EXPECT_LE(maxSpeedChange, a.acceleration * kDt * 1.15f);
        } else {
            // Full speed, a part-frame onto the stopping point, then rest: one drop is >= half.
            EXPECT_GE(maxSpeedChange, a.speed * 0.5f - 1e-3f);
        }
    }
}

TEST_F(NavAgentTest, RemainingDistanceIsInfiniteWithoutAPathAndShrinksWhileWalking) {
    EXPECT_TRUE(std::isinf(agent->remainingDistance()));
    ASSERT_TRUE(agent->setDestination(kGoal));
    float last = agent->remainingDistance();
    ASSERT_TRUE(std::isfinite(last));
    EXPECT_GT(last, 20.5f);
    for (int second = 0; second < 4; ++second) {
        runFrames(*world, 60);
        const float now = agent->remainingDistance();
        // Between 1 and 3.5 m per second (speeding up in the first).
        EXPECT_LT(now, last - 1.0f);
        EXPECT_GE(now, last - agent->speed - 0.01f);
        last = now;
    }
    walkToEnd();
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
}

TEST_F(NavAgentTest, DesiredVelocityPointsAlongThePathAtTheTopSpeed) {
    ASSERT_TRUE(agent->setDestination(Vec3(-8, 0, -15)));  // straight, toward -z
    runFrames(*world, 60);
    const Vec3 want = agent->desiredVelocity();
    EXPECT_NEAR(glm::length(want), agent->speed, 1e-3f);
    EXPECT_LT(want.z, -0.99f * agent->speed);
    EXPECT_GT(glm::dot(agent->velocity(), want), 0.0f);
}

TEST_F(NavAgentTest, StoppedAgentsComeToRestKeepTheirPathAndResume) {
    ASSERT_TRUE(agent->setDestination(kGoal));
    runFrames(*world, 60);
    agent->setStopped(true);
    EXPECT_TRUE(agent->isStopped());
    const int toRest = runUntil(*world, [&] { return agent->velocity() == Vec3(0.0f); }, 120);
    // It brakes at its acceleration: 3.5 m/s at 8 m/s^2 is under half a second.
    EXPECT_LE(toRest, 30);
    const Vec3 held = position();
    const float remaining = agent->remainingDistance();
    runFrames(*world, 120);
    EXPECT_EQ(position(), held);
    EXPECT_EQ(agent->desiredVelocity(), Vec3(0.0f));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), remaining);

    agent->setStopped(false);
    runFrames(*world, 30);
    EXPECT_GT(glm::distance(position(), held), 0.2f);
    walkToEnd();
    EXPECT_LT(flatDistance(position(), kGoal), 0.01f);
}

TEST_F(NavAgentTest, WarpJumpsOntoTheMeshAndDropsThePath) {
    ASSERT_TRUE(agent->setDestination(kGoal));
    runFrames(*world, 30);
    EXPECT_TRUE(agent->warp(Vec3(5, 0.3f, -12)));
    EXPECT_LT(flatDistance(position(), Vec3(5, 0, -12)), 0.01f);
    EXPECT_LT(position().y, 0.45f);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_TRUE(std::isinf(agent->remainingDistance()));
    runFrames(*world, 30);
    EXPECT_LT(flatDistance(position(), Vec3(5, 0, -12)), 0.01f);  // stays there
    // And walks from there.
    ASSERT_TRUE(agent->setDestination(Vec3(5, 0, -16)));
    EXPECT_NEAR(agent->remainingDistance(), 4.0f, 0.05f);
}

TEST_F(NavAgentTest, ResetPathStopsTheAgentWhereItIs) {
    ASSERT_TRUE(agent->setDestination(kGoal));
    runFrames(*world, 60);
    agent->resetPath();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Invalid);
    EXPECT_TRUE(std::isinf(agent->remainingDistance()));
    EXPECT_EQ(agent->destination(), position());
    const Vec3 held = position();
    runFrames(*world, 60);
    EXPECT_EQ(position(), held);
    EXPECT_EQ(agent->velocity(), Vec3(0.0f));
}

TEST_F(NavAgentTest, UpdateRotationTurnsTheBodyAtTheAngularSpeed) {
    // Facing +z, sent toward +x along open ground: a 90 degree turn at 120 degrees per second.
    ASSERT_TRUE(agent->warp(Vec3(-8, 0, -12)));
    ASSERT_TRUE(agent->setDestination(Vec3(8, 0, -12)));
    auto yaw = [&] {
        const Vec3 f = agent->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    };
    runFrames(*world, 15);  // a quarter second
    EXPECT_NEAR(yaw(), 30.0f, 2.5f);
    runFrames(*world, 45);
    EXPECT_NEAR(yaw(), 90.0f, 0.5f);
    EXPECT_NEAR(agent->transform().up().y, 1.0f, 1e-4f);  // stays upright
}

TEST_F(NavAgentTest, WithoutUpdateRotationTheBodyKeepsItsFacing) {
    agent->updateRotation = false;
    const Quat before = agent->transform().rotation();
    ASSERT_TRUE(agent->setDestination(kGoal));
    runFrames(*world, 120);
    EXPECT_GT(glm::distance(position(), kStart), 2.0f);
    EXPECT_EQ(agent->transform().rotation(), before);
}

TEST_F(NavAgentTest, AnUnreachableDestinationGivesAPartialPathToTheNearestPoint) {
    ASSERT_TRUE(agent->setDestination(Vec3(12, 0, 12)));  // inside the closed pen
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Partial);
    walkToEnd();
    // It waits outside the pen: at the end of its path, which is not the destination asked for.
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Partial);
    EXPECT_GT(flatDistance(position(), Vec3(12, 0, 12)), 3.0f);
    EXPECT_LT(flatDistance(position(), agent->destination()), 0.01f);
}

TEST_F(NavAgentTest, TimeScaleZeroFreezesTheAgent) {
    ASSERT_TRUE(agent->setDestination(kGoal));
    runFrames(*world, 30);
    world->setTimeScale(0.0f);
    const Vec3 held = position();
    runFrames(*world, 60);
    EXPECT_EQ(position(), held);
    world->setTimeScale(1.0f);
    runFrames(*world, 10);
    EXPECT_NE(position(), held);
}

TEST_F(NavAgentTest, AnObjectMovedByHandIsFollowedAndThePathReplanned) {
    ASSERT_TRUE(agent->setDestination(kGoal));
    runFrames(*world, 10);
    // A long jump to the other side of the wall: the agent snaps there and walks on.
    agent->transform().setPosition(Vec3(6, 0, 2));
    runFrames(*world, 1);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_LT(agent->remainingDistance(), 3.0f);
    walkToEnd();
    EXPECT_LT(flatDistance(position(), kGoal), 0.01f);
}

TEST_F(NavAgentTest, ARebuiltMeshKeepsTheDestination) {
    ASSERT_TRUE(agent->setDestination(kGoal));
    runFrames(*world, 30);
    world->find("/Wall")->transform().setPosition(Vec3(0, 1, 14));  // out of the way
    EXPECT_FALSE(nav->rebuild().fromCache);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->hasPath());
    // The new path runs straight at the goal.
    EXPECT_LT(agent->remainingDistance(), 16.5f);
    walkToEnd();
    EXPECT_LT(flatDistance(position(), kGoal), 0.01f);
}

TEST_F(NavAgentTest, WithoutUpdatePositionTheAgentGuidesAWalkerThatMovesTheObject) {
    // The way the player's route move uses its agent: read the desired velocity, move the body.
    agent->updatePosition = false;
    ASSERT_TRUE(agent->setDestination(kGoal));
    const Vec3 start = position();
    runFrames(*world, 5);
    EXPECT_EQ(position(), start);  // the agent itself does not move it
    ASSERT_GT(glm::length(agent->desiredVelocity()), 1.0f);
    const int frames = runUntil(
        *world,
        [&] {
            agent->transform().translate(agent->desiredVelocity() * kDt);
            return agent->remainingDistance() <= 1.0f;
        },
        60 * 20);
    EXPECT_LT(frames, 60 * 20);
    EXPECT_LT(flatDistance(position(), kGoal), 1.05f);
    EXPECT_GT(glm::length(agent->velocity()), 0.5f);  // it reports the walker's speed
}

// ---- bad input ----

TEST(NavAgentOffMesh, AnAgentStartingOffTheMeshLogsOnceAndRefusesToMove) {
    registerTypes();
    World world;
    addGround(world);
    NavAgent& a = addAgent(world, "Lost", Vec3(100, 0, 100));
    installNavigation(world);
    runFrames(world, 30);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.setDestination(Vec3(0, 0, 0)));
    EXPECT_FALSE(a.hasPath());
    EXPECT_TRUE(std::isinf(a.remainingDistance()));
    runFrames(world, 30);
    EXPECT_EQ(a.transform().position(), Vec3(100, 0, 100));
    EXPECT_EQ(countLogLines(world, "/Lost at (100, 0, 100) is not on the navmesh"), 1);
    EXPECT_EQ(countLogLines(world, "not on the navmesh"), 1);
    // Wandering about off the mesh is the same episode: no new line.
    a.transform().setPosition(Vec3(110, 0, 100));
    runFrames(world, 5);
    EXPECT_FALSE(a.setDestination(Vec3(0, 0, 0)));
    EXPECT_EQ(countLogLines(world, "not on the navmesh"), 1);

    // Moved onto the mesh by hand, it is placed there on the next frame.
    a.transform().setPosition(Vec3(2, 0, 2));
    runFrames(world, 1);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(a.setDestination(Vec3(0, 0, 0)));
}

TEST_F(NavAgentTest, WarpingOffTheMeshLogsOnceAndWarpingBackRecovers) {
    ASSERT_TRUE(agent->setDestination(kGoal));
    EXPECT_FALSE(agent->warp(Vec3(60, 0, 0)));
    EXPECT_EQ(position(), Vec3(60, 0, 0));
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->setDestination(kGoal));
    runFrames(*world, 30);
    EXPECT_EQ(countLogLines(*world, "not on the navmesh"), 1);
    EXPECT_TRUE(agent->warp(kStart));
    EXPECT_TRUE(agent->setDestination(kGoal));
}

TEST_F(NavAgentTest, NonFiniteTargetsAreRefusedAndThePathKept) {
    ASSERT_TRUE(agent->setDestination(kGoal));
    const float remaining = agent->remainingDistance();
    EXPECT_FALSE(agent->setDestination(Vec3(NAN, 0, 0)));
    EXPECT_FALSE(agent->warp(Vec3(0, INFINITY, 0)));
    EXPECT_EQ(countLogLines(*world, "refused destination (nan, 0, 0)"), 1);
    EXPECT_EQ(countLogLines(*world, "refused warp"), 1);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), remaining);
    EXPECT_LT(flatDistance(position(), kStart), 0.01f);
}

TEST_F(NavAgentTest, ADisabledAgentDoesNotMoveAndItsOperationsLog) {
    ASSERT_TRUE(agent->setDestination(kGoal));
    runFrames(*world, 10);
    agent->setEnabled(false);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(nav->agentCount(), 0u);
    const Vec3 held = position();
    runFrames(*world, 60);
    EXPECT_EQ(position(), held);

    EXPECT_FALSE(agent->setDestination(kGoal));
    EXPECT_FALSE(agent->warp(kStart));
    agent->resetPath();
    EXPECT_EQ(countLogLines(*world, "on the inactive NavAgent on /Agent is ignored"), 3);
    agent->speed = 1.0f;  // settings still take
    agent->setStopped(true);
    EXPECT_TRUE(agent->isStopped());

    agent->setEnabled(true);
    agent->setStopped(false);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->setDestination(kGoal));
    EXPECT_EQ(nav->agentCount(), 1u);
}

TEST(NavAgentWithoutMesh, AgentsInAWorldWithoutWalkableGroundAreOffTheMesh) {
    registerTypes();
    World world;
    NavAgent& a = addAgent(world, "Agent", Vec3(0));
    installNavigation(world);
    EXPECT_FALSE(a.setDestination(Vec3(1, 0, 0)));
    runFrames(world, 10);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_EQ(countLogLines(world, "not on the navmesh (none is built)"), 1);
}

TEST(NavAgentSettings, BadSettingsAreUsedAsZeroWithOneLine) {
    registerTypes();
    World world;
    addGround(world);
    NavAgent& a = addAgent(world, "Agent", Vec3(0));
    a.speed = -2.0f;
    installNavigation(world);
    ASSERT_TRUE(a.setDestination(Vec3(5, 0, 0)));
    runFrames(world, 60);
    EXPECT_LT(flatDistance(a.transform().position(), Vec3(0)), 1e-4f);
    EXPECT_EQ(countLogLines(world, "negative or non-finite speed"), 1);
}

// ---- determinism ----

std::vector<Vec3> scriptedWalk() {
    World world;
    addGround(world);
    addWall(world);
    addPen(world, 12, 12);
    NavAgent& a = addAgent(world, "A", kStart);
    NavAgent& b = addAgent(world, "B", Vec3(10, 0, -10));
    b.speed = 5.0f;
    b.stoppingDistance = 1.0f;
    installNavigation(world);
    std::vector<Vec3> trace;
    a.setDestination(kGoal);
    b.setDestination(Vec3(-10, 0, 10));
    for (int i = 0; i < 600; ++i) {
        if (i == 100) a.setStopped(true);
        if (i == 160) a.setStopped(false);
        if (i == 300) b.setDestination(Vec3(12, 0, 12));
        world.step(kDt);
        trace.push_back(a.transform().position());
        trace.push_back(b.transform().position());
    }
    return trace;
}

TEST(NavAgentDeterminism, TwoRunsOfTheSameScriptEndInTheSamePlaces) {
    registerTypes();
    const std::vector<Vec3> first = scriptedWalk();
    const std::vector<Vec3> second = scriptedWalk();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(first, second);
    EXPECT_NE(first.back(), first[1]);  // B did go somewhere
}

}  // namespace
