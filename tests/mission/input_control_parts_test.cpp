// InputControl on players missing parts: no NavAgent, no walker, no look controller, no
// player component. Each is one log line and nothing crashes.

#include <gtest/gtest.h>

#include "core/object.hpp"
#include "mission/input_control.hpp"
#include "mission_fixture.hpp"
#include "platform/fps/fps.hpp"
#include "platform/input/input.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/physics.hpp"

using mission_test::MissionTest;

namespace {

// Builds a player from a chosen set of parts, so that each test can tie a log line to the part
// left out. Tests call build() themselves, because the choice differs per test.
class BarePlayer : public MissionTest {
protected:
    // GoogleTest runs the constructor before SetUp and the test body, so these types are
    // registered before build() adds any of them.
    BarePlayer() {
        rf::registerPhysicsTypes(rf::TypeRegistry::global());
        rf::registerNavigationTypes(rf::TypeRegistry::global());
    }
    // A 40 x 40 m ground, the navigation over it, and a player with only `parts`.
    InputControl* build(bool withFps, bool withAgent) {
        rf::installInput(world());
        rf::installPhysics(world());
        rf::Navigation& nav = rf::installNavigation(world());
        rf::SceneObject* ground = world().createObject("Ground");
        // The box is 1 m high, so a centre at -0.5 puts its top at y = 0, the height at which the
        // target is placed.
        ground->transform().setPosition(rf::Vec3(0, -0.5f, 0));
        auto* box = ground->addComponent<rf::BoxCollider>();
        box->size = rf::Vec3(40, 1, 40);
        box->navArea = rf::NavArea::Walkable;
        // The rebuild comes after the box has its size and walkable area, since the navigation is
        // made from them.
        nav.rebuild();
        target = world().createObject("Target");
        target->transform().setPosition(rf::Vec3(0, 0, 6));
        rf::SceneObject* p = world().createObject("Player");
        // The object stays inactive while its parts are added and is activated once the set is
        // complete.
        p->setActive(false);
        if (withFps) p->addComponent<rf::FpsPlayer>();
        if (withAgent) p->addComponent<rf::NavAgent>();  // it moves the body itself here
        InputControl* c = p->addComponent<InputControl>();
        p->setActive(true);
        frame();
        return c;
    }
    rf::SceneObject* target = nullptr;
};

TEST_F(BarePlayer, WithoutANavAgentTheMoveIsDroppedWithOneLine) {
    InputControl* c = build(true, false);
    c->startSequence(c->SetNavMeshAgnetPos(target));
    // Long enough to pass the 1.5 s that a move waits before steering, so a move that was going to
    // start would show by now.
    run(2.0f);
    EXPECT_FALSE(c->isAgentMove);
    EXPECT_EQ(logCount("dropped: no NavAgent on the player"), 1);
    // The position is remembered even though the move was dropped.
    EXPECT_EQ(c->playerLastPos.get(), target);
}

TEST_F(BarePlayer, WithoutWalkerAndLookTheMoveStillArrives) {
    InputControl* c = build(true, true);
    EXPECT_EQ(logCount("no FpsWalker on this object"), 1);
    EXPECT_EQ(logCount("no FpsLook in the scene"), 1);
    c->startSequence(c->SetNavMeshAgnetPos(target));
    run(1.6f);
    ASSERT_TRUE(c->isAgentMove);
    // The target lies 6 m from the player, who has these 4 s to get there without a walker or look
    // controller.
    run(4.0f);
    EXPECT_FALSE(c->isAgentMove);
    EXPECT_EQ(logCount("arrived at /Target"), 1);
    EXPECT_EQ(logCount("no FpsWalker on this object"), 1) << "warned once, not per frame";
    EXPECT_EQ(logCount("no FpsLook in the scene"), 1);
}

TEST_F(BarePlayer, WithoutThePlayerComponentOnlyTheTriggerIsCleared) {
    InputControl* c = build(false, false);
    EXPECT_EQ(logCount("no FpsPlayer on this object"), 1);
    // Set by hand, as there is no player to fire for; the next frame has to clear it.
    c->fireHold = true;
    frame();
    EXPECT_FALSE(c->fireHold);
}

TEST_F(BarePlayer, AMissingRoutePositionIsOneLine) {
    InputControl* c = build(true, true);
    c->startSequence(c->SetNavMeshAgnetPosAt("/Nowhere"));
    // One frame is enough, so the failed lookup is reported at once and not after the move's wait.
    frame();
    EXPECT_EQ(logCount("no route position at \"/Nowhere\""), 1);
    EXPECT_FALSE(c->isAgentMove);
}

TEST_F(BarePlayer, APositionDestroyedDuringTheWaitIsDropped) {
    InputControl* c = build(true, true);
    c->startSequence(c->SetNavMeshAgnetPos(target));
    // Half a second falls inside the wait, so the target disappears after the request and before
    // the steering. The next run brings the total to 2 s, past the point where the move would have
    // started.
    run(0.5f);
    world().destroy(target);
    run(1.5f);
    EXPECT_FALSE(c->isAgentMove);
    EXPECT_EQ(logCount("dropped: the position is gone"), 1);
}

}  // namespace

namespace {

// The shipped player prefab: every part the input bridge needs is there, and it walks a route.
TEST(ShippedPlayer, HasEveryPartAndWalksToARoutePosition) {
    // There is no fixture here, so the test registers the types and assembles the world itself,
    // before the prefab is spawned.
    mission_test::registerGameTypes();
    rf::registerPhysicsTypes(rf::TypeRegistry::global());
    rf::registerNavigationTypes(rf::TypeRegistry::global());
    // Declared before the world, which gets a pointer to it through the options; locals are
    // destroyed in reverse order, so the store outlives the world.
    rf::MemoryPrefsStore prefs;
    rf::WorldOptions options;
    options.contentDir = ROUTEFIRE_CONTENT_DIR;
    options.prefs = &prefs;
    rf::World world(options);
    rf::installAudio(world, std::make_unique<rf::NullAudioDevice>());
    rf::installInput(world);
    rf::installPhysics(world);
    rf::Navigation& nav = rf::installNavigation(world);
    rf::installFps(world);
    rf::SceneObject* ground = world.createObject("Ground");
    ground->transform().setPosition(rf::Vec3(0, -0.5f, 0));
    auto* box = ground->addComponent<rf::BoxCollider>();
    box->size = rf::Vec3(40, 1, 40);
    box->navArea = rf::NavArea::Walkable;
    nav.rebuild();
    rf::SceneObject* target = world.createObject("Target");
    target->transform().setPosition(rf::Vec3(5, 0, 8));

    rf::SceneObject* player =
        world.spawn(rf::SpawnTemplate("Game/Player", &world.content()), rf::Vec3(0), rf::Quat(1, 0, 0, 0));
    ASSERT_NE(player, nullptr);
    auto* control = player->getComponent<InputControl>();
    ASSERT_NE(control, nullptr);
    // Two frames give the parts a chance to complain. After that, a log line that mentions
    // InputControl fails the test.
    for (int i = 0; i < 2; ++i) world.step(1.0f / 60);
    for (const std::string& line : world.log().lines())
        EXPECT_EQ(line.find("InputControl"), std::string::npos) << line;

    control->startSequence(control->SetNavMeshAgnetPos(target));
    // 100 steps of 1/60 s are about 1.67 s, just past the 1.5 s wait.
    for (int i = 0; i < 100; ++i) world.step(1.0f / 60);
    ASSERT_TRUE(control->isAgentMove);
    // Stops at arrival, or after 600 steps (10 s), so a player that gets stuck fails the next
    // check instead of looping forever.
    for (int i = 0; i < 600 && control->isAgentMove; ++i) world.step(1.0f / 60);
    EXPECT_FALSE(control->isAgentMove);
    const rf::Vec3 at = player->transform().position();
    // Height is ignored. Stopping at x = 4.5, z = 7.5 gives about 0.71 and passes.
    EXPECT_LE(glm::length(rf::Vec2(at.x - 5, at.z - 8)), 1.0f);
}

}  // namespace
