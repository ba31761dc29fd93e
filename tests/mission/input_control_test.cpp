// InputControl on the route test level: the input record from the named inputs, route moves by
// the player's NavAgent, arrival, the first level's hints and the grenade button.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "economy/store_manager.hpp"
#include "route_level_fixture.hpp"
#include "ui/in_game_ui_controller.hpp"

using mission_test::RouteLevelTest;

namespace {

// One named input driven for one frame, and the record field it must show.
struct MappingCase {
    const char* input;
    bool isAxis;
    float value;  // axis value (buttons: pressed)
    // Returns a float for buttons too, so that one comparison serves every row.
    std::function<float(const rf::FpsInput&)> field;
    float expected;
};

class InputMapping : public RouteLevelTest, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(InputMapping, ReachesTheRecordAndThePlayer) {
    const MappingCase& c = GetParam();
    // Two frames run after the tap, while the director's first route move comes 1.5 s after it, so
    // no move interferes with the record here.
    tap();
    frame();
    if (c.isAxis) input->setVirtualAxis(c.input, c.value);
    else input->setVirtualButton(c.input, true);
    frame();
    const rf::FpsPlayer* fps = player->getComponent<rf::FpsPlayer>();
    // The control is itself readable as an FpsInput, so the same getter checks the record and then
    // the copy held by the player.
    EXPECT_FLOAT_EQ(c.field(*control), c.expected) << c.input;
    EXPECT_FLOAT_EQ(c.field(fps->input), c.expected) << c.input << " (the player's copy)";
    // This holds for the Fire row as well: it sets firePress and leaves fireHold false.
    EXPECT_FALSE(control->fireHold) << "the trigger is pulled per press only";
}

// Turns a flag into the 1 or 0 the table expects. Rows that join two flags, such as Jump with
// jumpHold and jumpPress, give 1 only when both are set.
float b(bool v) { return v ? 1.0f : 0.0f; }

// The two "Xbox L Trigger" rows bracket the dead zone: 0.5 counts as holding zoom, 0.08 does not.
INSTANTIATE_TEST_SUITE_P(
    Table, InputMapping,
    ::testing::Values(
        MappingCase{"Fire", false, 1, [](const rf::FpsInput& r) { return b(r.firePress); }, 1},
        MappingCase{"Reload", false, 1, [](const rf::FpsInput& r) { return b(r.reloadPress); }, 1},
        MappingCase{"Fire Mode", false, 1, [](const rf::FpsInput& r) { return b(r.fireModePress); }, 1},
        MappingCase{"Prone", false, 1, [](const rf::FpsInput& r) { return b(r.proneHold); }, 1},
        MappingCase{"Jump", false, 1, [](const rf::FpsInput& r) { return b(r.jumpHold && r.jumpPress); }, 1},
        MappingCase{"Crouch", false, 1, [](const rf::FpsInput& r) { return b(r.crouchHold); }, 1},
        MappingCase{"Zoom", false, 1, [](const rf::FpsInput& r) { return b(r.zoomHold && r.zoomPress); }, 1},
        MappingCase{"Select Next Weapon", false, 1, [](const rf::FpsInput& r) { return b(r.selectNextPress); }, 1},
        MappingCase{"Xbox L Trigger", true, 0.5f, [](const rf::FpsInput& r) { return b(r.zoomHold); }, 1},
        MappingCase{"Xbox L Trigger", true, 0.08f, [](const rf::FpsInput& r) { return b(r.zoomHold); }, 0},
        MappingCase{"Mouse X", true, 0.7f, [](const rf::FpsInput& r) { return r.lookX; }, 0.7f},
        MappingCase{"Mouse Y", true, -0.4f, [](const rf::FpsInput& r) { return r.lookY; }, -0.4f},
        MappingCase{"Mouse Scroll Wheel", true, 0.5f, [](const rf::FpsInput& r) { return r.mouseWheel; }, 0.5f},
        // No stick walks the player: walking input comes from route moves only.
        MappingCase{"Horizontal", true, 1.0f, [](const rf::FpsInput& r) { return r.moveX; }, 0.0f}));

TEST_F(RouteLevelTest, PressesLastOneFrameAndHoldsFollowTheButton) {
    tap();
    input->setVirtualButton("Jump", true);
    frame();
    EXPECT_TRUE(control->jumpPress);
    EXPECT_TRUE(control->jumpHold);
    // The button is still down in this second frame, which is what separates the press from the
    // hold.
    frame();
    EXPECT_FALSE(control->jumpPress);
    EXPECT_TRUE(control->jumpHold);
    input->setVirtualButton("Jump", false);
    frame();
    EXPECT_FALSE(control->jumpHold);
}

TEST_F(RouteLevelTest, ARestartingPlayerOnlyLosesTheTrigger) {
    tap();
    rf::FpsPlayer* fps = player->getComponent<rf::FpsPlayer>();
    fps->restarting = true;
    // Set by hand so that there is a trigger to clear, in the record and in the player's copy.
    control->fireHold = true;
    input->setVirtualButton("Reload", true);
    frame();
    EXPECT_FALSE(control->fireHold);
    EXPECT_FALSE(fps->input.fireHold);
    EXPECT_FALSE(control->reloadPress) << "nothing else is read while restarting";
}

TEST_F(RouteLevelTest, TheRouteMoveWaitsOneAndAHalfSecondsThenSteers) {
    tap();
    run(1.55f);  // the director's call, 1.5 s after the tap
    EXPECT_EQ(control->playerLastPos.get(), route("Pos0"));
    // The call came at 1.5 s, so this ends about 0.95 s into the agent's 1 s wait. The next 0.2 s
    // takes it to 1.15 s, and the 0.5 s after that to 1.65 s, past the 1.5 s at which steering
    // starts.
    run(0.9f);
    EXPECT_FALSE(agent->hasPath()) << "the agent plans after 1 s";
    run(0.2f);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(control->isAgentMove) << "the steering starts 0.5 s later";
    run(0.5f);
    ASSERT_TRUE(control->isAgentMove);
    // One more frame lets the steering, now switched on, reach the look controller, the record and
    // the walker.
    frame();
    EXPECT_FLOAT_EQ(look->sensitivity, InputControl::kRouteSensitivity);
    EXPECT_GT(control->moveY, 0.9f) << "Pos0 lies straight ahead";
    EXPECT_TRUE(walker->sprinting());
}

TEST_F(RouteLevelTest, ArrivalCrouchesForOneFrameAndGivesTheStoredSensitivityBack) {
    prefs.setFloat("Sensitivity", 2.5f);
    tap();
    // 1.5 s until the director's call and 1.5 s of waiting, with 0.1 s to spare.
    run(3.1f);
    ASSERT_TRUE(control->isAgentMove);
    // The checks below depend on this stopping in the arrival frame itself, because the crouch
    // input lasts a single frame.
    ASSERT_TRUE(runUntilArrived(10.0f));
    EXPECT_LE(flat(player->transform().position(), route("Pos0")->transform().position()), 1.0f);
    EXPECT_TRUE(control->crouchHold);
    EXPECT_TRUE(player->getComponent<rf::FpsPlayer>()->input.crouchHold);
    EXPECT_FALSE(agent->enabled());
    EXPECT_FLOAT_EQ(control->moveY, 0.0f);
    // The value comes from prefs, not from what the look controller had before the move.
    EXPECT_FLOAT_EQ(look->sensitivity, 2.5f);
    frame();
    EXPECT_FALSE(control->crouchHold) << "the next frame follows the Crouch button";
    // The walker is still crouched in the frame in which the record has already let go.
    EXPECT_TRUE(walker->crouched());
}

TEST_F(RouteLevelTest, WithoutAStoredSensitivityTheOneBeforeTheMoveComesBack) {
    prefs.deleteKey("Sensitivity");  // the HUD stores a first-run value when it is created
    look->sensitivity = 1.7f;
    walkToFirstPosition();
    EXPECT_FLOAT_EQ(look->sensitivity, 1.7f) << "a missing setting would read 0 and freeze the view";
}

TEST_F(RouteLevelTest, TheSamePositionTwiceInARowIsRefused) {
    walkToFirstPosition();
    // Needed for the exact comparison below: any leftover drift would make the distance differ
    // from 0.
    run(1.0f);  // the walker comes to rest
    const rf::Vec3 at = player->transform().position();
    control->startSequence(control->SetNavMeshAgnetPos(route("Pos0")));
    run(2.0f);
    EXPECT_FALSE(control->isAgentMove);
    // The one line comes from the walk at the start; the repeated request must not add another.
    EXPECT_EQ(logCount("route move accepted to /LevelsRoot/Level0/Route/Pos0"), 1);
    EXPECT_FLOAT_EQ(flat(player->transform().position(), at), 0.0f);
    // Opening a level clears the last position: the same one is accepted again.
    control->playerLastPos.reset();
    control->startSequence(control->SetNavMeshAgnetPos(route("Pos0")));
    // Past the 1.5 s wait, though the count already rises when the request is accepted.
    run(1.6f);
    EXPECT_EQ(logCount("route move accepted to /LevelsRoot/Level0/Route/Pos0"), 2);
}

TEST_F(RouteLevelTest, WhileMovingZoomAndReloadAreIgnoredAndTheViewTurnsTowardTheWay) {
    walkToFirstPosition();
    control->startSequence(control->SetNavMeshAgnetPos(route("Pos1")));
    run(1.6f);
    ASSERT_TRUE(control->isAgentMove);
    input->setVirtualButton("Zoom", true);
    input->setVirtualButton("Reload", true);
    frame();
    EXPECT_FALSE(control->zoomHold);
    EXPECT_FALSE(control->zoomPress);
    EXPECT_FALSE(control->reloadPress);
    input->setVirtualButton("Zoom", false);
    input->setVirtualButton("Reload", false);
    // Gives the view time to turn, yet must be short enough that the player is still on the way,
    // which the next line confirms.
    run(0.8f);
    ASSERT_TRUE(control->isAgentMove);
    const rf::Vec3 way = agent->desiredVelocity();
    // Guards the normalize below, which has no meaningful result for a vector of almost no length.
    ASSERT_GT(glm::length(way), 0.1f);
    const rf::Vec3 facing = player->transform().forward();
    // Only x and z are compared, so slopes and pitch do not count. A cosine of 0.9 allows about 26
    // degrees between the facing and the way.
    const float cosine = glm::dot(glm::normalize(rf::Vec2(facing.x, facing.z)), glm::normalize(rf::Vec2(way.x, way.z)));
    EXPECT_GT(cosine, 0.9f) << "the player faces the way ahead";
    ASSERT_TRUE(runUntilArrived(10.0f));
    EXPECT_LE(flat(player->transform().position(), route("Pos1")->transform().position()), 1.0f);
}

TEST_F(RouteLevelTest, AnUnreachablePositionLeavesThePlayerStandingWithItsControls) {
    walkToFirstPosition();
    run(1.0f);  // the walker comes to rest
    const rf::Vec3 at = player->transform().position();
    control->startSequence(control->SetNavMeshAgnetPos(route("Fenced")));
    // Covers the whole 1.5 s wait, so the refusal has been logged and no steering can still be
    // pending.
    run(2.0f);
    EXPECT_FALSE(control->isAgentMove);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(logCount("cannot be reached"), 1);
    EXPECT_LT(flat(player->transform().position(), at), 0.01f);
    input->setVirtualButton("Zoom", true);
    frame();
    // Zoom is ignored during a move, so a hold that registers shows that the failed move left no
    // moving state behind.
    EXPECT_TRUE(control->zoomHold) << "the player keeps its own controls";
    // The route goes on from there.
    control->startSequence(control->SetNavMeshAgnetPos(route("Pos1")));
    run(1.6f);
    EXPECT_TRUE(control->isAgentMove);
}

TEST_F(RouteLevelTest, TheCrouchHintOpensHalfASecondAfterTheFirstArrival) {
    walkToFirstPosition();
    rf::SceneObject* hint = world().find("/Canvas/Tutorial/Crouching");
    // 0.4 s and then 0.6 s in total bracket the half second delay.
    run(0.4f);
    EXPECT_FALSE(hint->activeSelf());
    run(0.2f);
    EXPECT_TRUE(hint->activeSelf());
}

TEST_F(RouteLevelTest, ASeenCrouchHintStaysClosed) {
    // Planted before the walk, because the hint is requested on arrival.
    prefs.setString("TutorialPanel_Crouching", "true");
    walkToFirstPosition();
    run(1.0f);
    EXPECT_FALSE(world().find("/Canvas/Tutorial/Crouching")->activeSelf());
}

TEST_F(RouteLevelTest, TheGrenadeHintOpensOneSecondAfterAnArrivalInWaveTwo) {
    // Marks the crouch hint as seen, so the first arrival does not open it and mix with the hint
    // under test.
    prefs.setString("TutorialPanel_Crouching", "true");
    walkToFirstPosition();
    rf::SceneObject* hint = world().find("/Canvas/Tutorial/Grenade");
    // An arrival in wave 0 does not open it.
    control->startSequence(control->SetNavMeshAgnetPos(route("Pos1")));
    run(1.6f);
    ASSERT_TRUE(runUntilArrived(10.0f));
    // Longer than the 1 s delay, so a hint that was merely late would have shown by now.
    run(1.2f);
    EXPECT_FALSE(hint->activeSelf());
    // Set by hand instead of playing up to that wave, and before the move, so that the arrival
    // already sees it.
    director->CurrentWave = 2;
    control->startSequence(control->SetNavMeshAgnetPos(route("Pos2")));
    run(1.6f);
    ASSERT_TRUE(runUntilArrived(10.0f));
    // Again two runs around the delay: 0.9 s is too early, 1.1 s is past 1 s.
    run(0.9f);
    EXPECT_FALSE(hint->activeSelf());
    run(0.2f);
    EXPECT_TRUE(hint->activeSelf());
}

// The grenade button against the stock.
struct GrenadeCase {
    const char* what;
    int grenades;
    bool pressed;
    // Expected grenadeHold right after the call.
    bool hold;
    // Whether the offer is visible; when it is, the game must also be paused at time scale 0.
    bool offer;
};

class GrenadeButton : public RouteLevelTest, public ::testing::WithParamInterface<GrenadeCase> {};

TEST_P(GrenadeButton, FollowsTheStock) {
    const GrenadeCase& c = GetParam();
    tap();
    frame();
    prefs.setInt("InitialGrenade", c.grenades);
    // Called directly rather than through an input, so the results can be read without running
    // another frame.
    control->GrenadeThrow(c.pressed);
    EXPECT_EQ(control->grenadeHold, c.hold) << c.what;
    EXPECT_EQ(world().find("/Canvas/GrenadeVideo/Offer")->activeInHierarchy(), c.offer) << c.what;
    EXPECT_FLOAT_EQ(world().time().timeScale, c.offer ? 0.0f : 1.0f) << c.what;
}

// With an empty stock both a press and a release open the offer and leave the hold off. With two
// in stock the hold simply follows the button.
INSTANTIATE_TEST_SUITE_P(Table, GrenadeButton,
                         ::testing::Values(GrenadeCase{"pressed with two", 2, true, true, false},
                                           GrenadeCase{"released with two", 2, false, false, false},
                                           GrenadeCase{"pressed with none", 0, true, false, true},
                                           GrenadeCase{"released with none", 0, false, false, true}));

TEST_F(RouteLevelTest, TheDesktopGrenadeKeyGoesThroughTheSameButton) {
    tap();
    frame();
    prefs.setInt("InitialGrenade", 1);
    input->setKeyState("G", true);
    frame();
    // Going through the key takes a frame, since the input is read once per frame.
    EXPECT_TRUE(control->grenadeHold);
    // The last grenade gone while the key is held: no more are thrown.
    prefs.setInt("InitialGrenade", 0);
    // The key is still down, so the empty stock ends the hold without opening the offer, which
    // waits for the release below.
    frame();
    EXPECT_FALSE(control->grenadeHold);
    EXPECT_FALSE(world().find("/Canvas/GrenadeVideo/Offer")->activeInHierarchy());
    input->setKeyState("G", false);
    frame();
    EXPECT_FALSE(control->grenadeHold);
    EXPECT_TRUE(world().find("/Canvas/GrenadeVideo/Offer")->activeInHierarchy()) << "the release offers more";
}

}  // namespace
