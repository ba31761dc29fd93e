// FpsWalker and FpsLook: walking relative to the view, speeds, gravity, steps, slopes, walls,
// jumping, crouching; yaw and pitch from the look input.

#include "fps_test_util.hpp"

namespace rf::test {
namespace {

// The ground plus helpers for players without weapons; each test drives them through the input
// fields.
class WalkerTest : public FpsTest {
protected:
    WalkerTest() { ground(); }
    Vec3 feet(const PlayerRig& p) const { return p.object().transform().position(); }
    // A player that has settled on the ground at `at`.
    PlayerRig settled(const Vec3& at) {
        PlayerRig p = makePlayer(at, {});
        // Half a second lets the player come to rest, so a later measurement does not include the
        // settling.
        seconds(0.5f);
        return p;
    }
};

TEST_F(WalkerTest, APlayerFallsAndStandsOnTheGround) {
    PlayerRig p = makePlayer({0, 2, 0}, {});
    // One frame is far too short to fall 2 units, so the player must still be in the air.
    frames(1);
    EXPECT_FALSE(p.walker->grounded());
    seconds(1.0f);
    EXPECT_TRUE(p.walker->grounded());
    EXPECT_NEAR(feet(p).y, 0.0f, 0.03f);
    // With the feet at 0, the eye is at the head's own local height.
    EXPECT_NEAR(p.head->transform().position().y, 1.65f, 0.03f);
}

// Each gait is held for one second, then speed, direction and level are checked apart. A yaw of 90
// turns forward from +Z to +X. Walking back gives 3.2 instead of 4, a (1, 1) stick is held to 4
// although its length is 1.41, and sprinting overrides a crouch.
TEST_F(WalkerTest, MovesAlongTheViewAtTheSpeedOfItsGait) {
    struct Case {
        const char* name;
        float yaw;
        Vec2 stick;
        bool sprint;
        bool crouch;
        Vec3 direction;  // of travel
        float speed;     // reached after a second
    };
    const Case cases[] = {
        {"forward", 0, {0, 1}, false, false, {0, 0, 1}, 4.0f},
        {"sideways", 0, {1, 0}, false, false, {1, 0, 0}, 4.0f},
        {"turned a quarter", 90, {0, 1}, false, false, {1, 0, 0}, 4.0f},
        {"backwards is slower", 0, {0, -1}, false, false, {0, 0, -1}, 3.2f},
        {"diagonal stick is not faster", 0, {1, 1}, false, false, {0.7071f, 0, 0.7071f}, 4.0f},
        {"sprinting", 0, {0, 1}, true, false, {0, 0, 1}, 6.5f},
        {"crouched", 0, {0, 1}, false, true, {0, 0, 1}, 2.0f},
        {"sprinting stands up", 0, {0, 1}, true, true, {0, 0, 1}, 6.5f},
    };
    float x = -15.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRig p = settled({x, 0, -10});
        // Each case gets its own lane: eight cases 4 apart run from x = -15 to 13, inside the
        // ground's edge at 20.
        x += 4.0f;
        p.look->setAngles(c.yaw, 0);
        if (c.crouch) p.walker->setCrouched(true);
        const Vec3 start = feet(p);
        for (int i = 0; i < 60; ++i) {
            p.input().moveX = c.stick.x;
            p.input().moveY = c.stick.y;
            p.walker->sprint = c.sprint;
            frames(1);
        }
        const Vec3 moved = feet(p) - start;
        EXPECT_NEAR(glm::length(p.walker->velocity()), c.speed, 0.05f);
        // A dot product above 0.999 keeps the path within about 2.6 degrees of the expected
        // direction.
        EXPECT_GT(glm::dot(glm::normalize(moved), c.direction), 0.999f);
        EXPECT_NEAR(moved.y, 0.0f, 0.01f);
        EXPECT_EQ(p.walker->sprinting(), c.sprint);
        p.input() = FpsInput{};
        world.destroy(&p.object());
    }
}

TEST_F(WalkerTest, StickInputInsideTheDeadZoneDoesNotMove) {
    PlayerRig p = settled({0, 0, 0});
    const Vec3 start = feet(p);
    p.input().moveY = 0.15f;
    seconds(1);
    EXPECT_NEAR(glm::length(feet(p) - start), 0.0f, 1e-4f);
    // The stick stays at 0.15; lowering the dead zone beneath it is what makes the player walk.
    p.input().deadzone = 0.1f;
    seconds(1);
    EXPECT_GT(feet(p).z, 0.3f);
}

TEST_F(WalkerTest, AWallStopsThePlayerAndAGlancingWalkSlidesAlongIt) {
    box("Wall", {0, 1.5f, 3}, {20, 3, 1});
    PlayerRig p = settled({0, 0, 0});
    p.input().moveY = 1;
    seconds(2);
    // The wall is 1 thick around z = 3, so its face is at 2.5, and the capsule's radius of 0.4
    // stops the centre at 2.1.
    EXPECT_NEAR(feet(p).z, 2.5f - 0.4f, 0.05f) << "stops against the wall's face";
    EXPECT_LT(std::abs(p.walker->velocity().z), 0.1f);
    p.input().moveX = 1;  // now pushing into the wall and along it
    const float x = feet(p).x;
    seconds(1);
    EXPECT_GT(feet(p).x - x, 2.0f);
    // The limit of 2.12 allows 0.02 beyond the resting point, so sliding must not press the player
    // into the wall.
    EXPECT_LT(feet(p).z, 2.5f - 0.38f);
}

TEST_F(WalkerTest, LedgesUpToTheStepOffsetAreWalkedOnto) {
    struct Case {
        float height;
        bool climbs;
    };
    float x = -12;
    for (const Case c : {Case{0.2f, true}, Case{0.33f, true}, Case{0.6f, false}}) {
        SCOPED_TRACE(c.height);
        // Centred at half its height, the ledge stands on the ground with its top at c.height; its
        // front edge is at z = 2.
        box("Ledge", {x, c.height / 2, 5}, {2, c.height, 6});
        PlayerRig p = settled({x, 0, 0});
        // Ledges and players stay in the world, so the next pair is placed 6 further along.
        x += 6;
        p.input().moveY = 1;
        seconds(1.5f);
        if (c.climbs) {
            EXPECT_NEAR(feet(p).y, c.height, 0.03f);
            EXPECT_GT(feet(p).z, 3.0f);
        } else {
            EXPECT_NEAR(feet(p).y, 0.0f, 0.03f);
            // A blocked capsule of radius 0.4 rests near z = 1.6, short of the edge at 2.
            EXPECT_LT(feet(p).z, 1.7f) << "stops in front of the ledge";
        }
    }
}

TEST_F(WalkerTest, GentleSlopesAreClimbedAndSteepOnesAreNot) {
    struct Case {
        float angle;
        bool climbs;
    };
    float x = -12;
    for (const Case c : {Case{20, true}, Case{35, true}, Case{60, false}}) {
        SCOPED_TRACE(c.angle);
        // A long ramp rising toward +Z, its low edge at z = 2.
        SceneObject* ramp = box("Ramp", {x, 0, 0}, {3, 0.2f, 8});
        const float a = glm::radians(c.angle);
        // A negative pitch lifts the +Z end, so the ramp rises ahead of the player.
        ramp->transform().setRotation(eulerToQuat(Vec3(-c.angle, 0, 0)));
        // Places the centre so that the lower end of the top face meets the ground near z = 2.
        // Half the length is 4 and half the thickness 0.1: at 20 degrees the centre goes to y =
        // 1.37 - 0.09 = 1.27 and z = 2 + 3.76 = 5.76.
        ramp->transform().setPosition(Vec3(x, std::sin(a) * 4 - 0.1f * std::cos(a), 2 + std::cos(a) * 4));
        PlayerRig p = settled({x, 0, 0});
        x += 6;
        p.input().moveY = 1;
        seconds(1.5f);
        // A climber has to gain real height, while the limit for the steep ramp leaves room for a
        // small rise at its foot.
        if (c.climbs) EXPECT_GT(feet(p).y, 0.8f);
        else EXPECT_LT(feet(p).y, 0.4f);
    }
}

TEST_F(WalkerTest, AJumpRisesToItsHeightAndLands) {
    PlayerRig p = settled({0, 0, 0});
    p.input().jumpPress = true;
    frames(1);
    // The press lasts a single frame, so the player is not asked to jump again on landing.
    p.input().jumpPress = false;
    EXPECT_FALSE(p.walker->grounded());
    float apex = 0;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        // The height is sampled once a frame and can miss the true top by a little, hence the
        // tolerance on the apex.
        apex = std::max(apex, feet(p).y);
    }
    EXPECT_NEAR(apex, p.walker->jumpHeight, 0.08f);
    EXPECT_TRUE(p.walker->grounded());
    EXPECT_NEAR(feet(p).y, 0.0f, 0.03f);
}

TEST_F(WalkerTest, ACeilingCutsAJumpShort) {
    box("Ceiling", {0, 2.5f, 0}, {6, 0.2f, 6});  // underside at 2.4: 0.6 of headroom
    PlayerRig p = settled({0, 0, 0});
    p.input().jumpPress = true;
    frames(1);
    p.input().jumpPress = false;
    float apex = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        apex = std::max(apex, feet(p).y);
    }
    // The 1.8 tall capsule touches the underside at 2.4 when the feet are at 0.6. The two bounds
    // show that the jump got that far and no further.
    EXPECT_LT(apex, 0.65f);
    EXPECT_GT(apex, 0.5f);
}

TEST_F(WalkerTest, EachCrouchPressTogglesAndStandingNeedsHeadroom) {
    PlayerRig p = settled({0, 0, 0});
    auto* capsule = p.object().getComponent<CapsuleCollider>();
    // Holds or releases the crouch button for n frames; a toggle needs a release before the next
    // press counts.
    const auto hold = [&](bool down, int n) {
        for (int i = 0; i < n; ++i) {
            p.input().crouchHold = down;
            frames(1);
        }
    };
    hold(true, 30);  // one long press is one toggle
    EXPECT_TRUE(p.walker->crouched());
    EXPECT_FLOAT_EQ(p.walker->currentHeight(), p.walker->crouchHeight);
    EXPECT_FLOAT_EQ(capsule->height, p.walker->crouchHeight);
    // The eye follows the crouch: it ends up eyeOffset below the top of the lowered capsule.
    EXPECT_NEAR(p.head->transform().localPosition().y, p.walker->crouchHeight - p.walker->eyeOffset, 1e-3f);
    hold(false, 2);
    // A new press after the release stands the player up, and the 30 frames that follow give the
    // change time to finish.
    hold(true, 1);
    hold(false, 30);
    EXPECT_FALSE(p.walker->crouched());
    EXPECT_FLOAT_EQ(capsule->height, p.walker->height);

    // Under a low roof the player stays down.
    hold(true, 1);
    hold(false, 30);
    // Added once the player is already down, since 1.4 leaves no room for a standing capsule.
    box("Roof", {0, 1.5f, 0}, {4, 0.2f, 4});  // underside at 1.4
    frames(2);
    // In the open this press would stand the player up; here it must leave the crouch and its
    // height as they are.
    hold(true, 1);
    hold(false, 30);
    EXPECT_TRUE(p.walker->crouched());
    EXPECT_FLOAT_EQ(p.walker->currentHeight(), p.walker->crouchHeight);
}

TEST_F(WalkerTest, NothingMovesWhileTimeIsFrozen) {
    PlayerRig p = settled({0, 0, 0});
    const Vec3 start = feet(p);
    world.setTimeScale(0);
    p.input().moveY = 1;
    // Looking is tested along with walking: the yaw must stay at 0 while time is frozen.
    p.input().lookX = 5;
    frames(30);
    EXPECT_NEAR(glm::length(feet(p) - start), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.look->yaw(), 0.0f);
}

TEST_F(WalkerTest, LookInputTurnsTheBodyAndTiltsTheHeadWithinItsLimits) {
    PlayerRig p = settled({0, 0, 0});
    p.look->sensitivity = 2.0f;
    p.input().lookX = 1.5f;
    p.input().lookY = 1.0f;
    frames(10);
    // Look input counts per frame: 1.5 x 2 x 10 frames gives 30 degrees of yaw, and 1 x 2 x 10
    // gives 20 of pitch.
    EXPECT_NEAR(p.look->yaw(), 30.0f, 1e-3f);
    EXPECT_NEAR(p.look->pitch(), 20.0f, 1e-3f);
    const Vec3 view = p.head->transform().forward();
    EXPECT_NEAR(view.y, std::sin(glm::radians(20.0f)), 1e-3f) << "positive pitch looks up";
    // The heading is measured from +Z toward +X, so a positive yaw turns right.
    EXPECT_NEAR(std::atan2(view.x, view.z), glm::radians(30.0f), 1e-3f);
    EXPECT_NEAR(p.object().transform().forward().y, 0.0f, 1e-5f) << "the body only yaws";
    // 50 x 2 asks for 100 degrees a frame, so the pitch runs into its upper limit at once.
    p.input().lookY = 50.0f;
    frames(5);
    EXPECT_FLOAT_EQ(p.look->pitch(), p.look->maxPitch);
    // The input is left as it was; inverting it drives the view down to the lower limit.
    p.look->invertY = true;
    frames(10);
    EXPECT_FLOAT_EQ(p.look->pitch(), p.look->minPitch);
}

TEST_F(WalkerTest, ACapsuleThatMakesNoSenseIsReplacedWithOneLine) {
    struct Case {
        float radius;
        float height;
        float crouch;
    };
    float x = -10;
    for (const Case c : {Case{0, 1.8f, 1.1f}, Case{-1, 1.8f, 1.1f}, Case{0.4f, 0.5f, 0.4f}, Case{std::nanf(""), 2, 1}}) {
        SCOPED_TRACE(c.radius);
        // Starts 1 above the ground, so ending grounded at 0 shows that the replacement capsule
        // falls and collides.
        PlayerRig p = makePlayer({x, 1, 0}, {});
        x += 3;
        // Changed before the first frame, so the walker's first step already meets the bad sizes.
        p.walker->radius = c.radius;
        p.walker->height = c.height;
        p.walker->crouchHeight = c.crouch;
        const int before = logLines("make no capsule");
        seconds(1);
        // A second is about 60 frames, yet the log may gain one line, not one per frame.
        EXPECT_EQ(logLines("make no capsule"), before + 1);
        EXPECT_FLOAT_EQ(p.walker->radius, 0.4f);
        EXPECT_TRUE(p.walker->grounded()) << "and it still stands on the ground";
        EXPECT_NEAR(feet(p).y, 0.0f, 0.03f);
    }
}

// A plain TEST with its own World, because the fixture would install physics. With the stick
// pushed forward for 30 frames the player must neither walk nor fall, and the log must name the
// lacking service once.
TEST(WalkerWithoutPhysics, SaysSoOnceAndStaysPut) {
    World world;
    SceneObject* o = world.createObject("Player");
    o->addComponent<FpsPlayer>()->input.moveY = 1;
    o->addComponent<FpsWalker>();
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60);
    EXPECT_EQ(o->transform().position(), Vec3(0.0f));
    int lines = 0;
    for (const auto& l : world.log().lines()) lines += l.find("no physics service") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace rf::test
