/*
 * Runs tweens in a real World, moving its clock by hand, and checks the animated property, the
 * finish callbacks, the running count and the log. The fixture builds a new world for each test
 * and installs the tween service in it; one plain TEST leaves the service out to see what happens
 * then. Steps of 0.125 s are exact in binary, so four of them add up to exactly 0.5 s and land on
 * the sample times of kBackOut. Several tests empty the log with takeNew before the act they
 * check, so that later reads show just the new lines.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/world.hpp"
#include "platform/tween/tween.hpp"
#include "platform/widgets/widgets.hpp"

using namespace rf;

namespace {

// backOut from 2.0 to 1.0 over 0.5 s, as measured on tweeny: values at 0, 125, 250, 375, 500 ms.
constexpr float kBackOut[] = {2.00000f, 1.18259f, 0.91230f, 0.93586f, 1.00000f};

struct TweenTest : ::testing::Test {
    std::unique_ptr<World> world;
    Tweener* tweener = nullptr;
    void SetUp() override {
        world = std::make_unique<World>();
        // The service has to be installed before a test starts a tween; without it Tween::scale
        // jumps straight to the end value.
        tweener = &installTween(*world);
    }
    SceneObject* object(Vec3 scale) {
        SceneObject* o = world->createObject("Row");
        o->transform().setLocalScale(scale);
        return o;
    }
};

// The curve overshoots before it settles: at 250 ms the scale is 0.9123, already below its target
// of 1, and it then climbs back. The callback must run in the step that reaches 500 ms, and not
// again in the step after.
TEST_F(TweenTest, scaleFollowsEaseOutBackOnGameTime) {
    SceneObject* row = object(Vec3(2.0f));
    int finished = 0;
    Tween::scale(*row, Vec3(1.0f), 0.5f, [&] { ++finished; });
    EXPECT_FLOAT_EQ(row->transform().localScale().x, kBackOut[0]);
    for (int i = 1; i <= 4; ++i) {
        world->step(0.125f);
        const Vec3 s = row->transform().localScale();
        EXPECT_NEAR(s.x, kBackOut[i], 1e-4f) << i * 125 << " ms";
        EXPECT_NEAR(s.y, kBackOut[i], 1e-4f);
        EXPECT_EQ(finished, i == 4 ? 1 : 0) << i * 125 << " ms";
    }
    EXPECT_EQ(row->transform().localScale(), Vec3(1.0f));  // exactly the end value
    world->step(0.125f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(tweener->runningCount(), 0u);
}

TEST_F(TweenTest, moveAnchoredFollowsTheSameCurveOnEachAxis) {
    SceneObject* o = world->createObject("Panel");
    auto* rt = o->addComponent<RectTransform>();
    rt->anchoredPosition = {2.0f, -4.0f};
    Tween::moveAnchored(*rt, {1.0f, -2.0f}, 0.5f);
    for (int i = 1; i <= 4; ++i) {
        world->step(0.125f);
        EXPECT_NEAR(rt->anchoredPosition.x, kBackOut[i], 1e-4f);
        // y runs from -4 to -2, which is -2 times the x range of 2 to 1, so the same samples
        // serve. The tolerance doubles with the scale.
        EXPECT_NEAR(rt->anchoredPosition.y, -2.0f * kBackOut[i], 2e-4f);
    }
}

TEST_F(TweenTest, standsStillAtTimeScaleZeroAndResumesAfter) {
    SceneObject* row = object(Vec3(2.0f));
    Tween::scale(*row, Vec3(1.0f), 0.5f);
    world->step(0.125f);
    world->setTimeScale(0.0f);
    // Ten steps are 1.25 s of unscaled time, more than the whole tween, so a tween that ignored
    // the time scale would have finished here.
    for (int i = 0; i < 10; ++i) world->step(0.125f);
    EXPECT_NEAR(row->transform().localScale().x, kBackOut[1], 1e-4f);
    world->setTimeScale(1.0f);
    world->step(0.125f);
    EXPECT_NEAR(row->transform().localScale().x, kBackOut[2], 1e-4f);
}

// The tween starts inside a component's tick, during a step. That step must leave the scale at
// 2.0, and the next one must show the 125 ms sample rather than the 250 ms one.
TEST_F(TweenTest, doesNotAdvanceInTheFrameItWasStarted) {
    struct Popper : Component {
        bool started = false;
        void OnTick() override {
            if (started) return;
            started = true;
            Tween::scale(object(), Vec3(1.0f), 0.5f);
        }
    };
    SceneObject* row = object(Vec3(2.0f));
    row->addComponent<Popper>();
    world->step(0.125f);
    EXPECT_FLOAT_EQ(row->transform().localScale().x, 2.0f);
    world->step(0.125f);
    EXPECT_NEAR(row->transform().localScale().x, kBackOut[1], 1e-4f);
}

TEST_F(TweenTest, aNewTweenOfTheSamePropertyReplacesTheOldOne) {
    SceneObject* row = object(Vec3(2.0f));
    auto* rt = row->addComponent<RectTransform>();
    std::vector<std::string> done;
    const TweenId first = Tween::scale(*row, Vec3(1.0f), 0.5f, [&] { done.push_back("first"); });
    Tween::moveAnchored(*rt, {10, 0}, 0.25f, [&] { done.push_back("move"); });  // another property: kept
    world->step(0.125f);
    // Read before the second tween starts, to show that replacing the first neither snaps to its
    // end value nor back to its start.
    const float midway = row->transform().localScale().x;
    Tween::scale(*row, Vec3(3.0f), 0.25f, [&] { done.push_back("second"); });
    EXPECT_FALSE(tweener->isRunning(first));
    EXPECT_FLOAT_EQ(row->transform().localScale().x, midway);  // the old one ends where it stands
    world->step(0.125f);
    world->step(0.125f);
    // By now the move has ended at 250 ms and the second scale at 375 ms, which gives the order in
    // `done`. This long step passes the first tween's 500 ms too, so its callback would show up if
    // it were still alive.
    world->step(0.5f);
    EXPECT_EQ(row->transform().localScale(), Vec3(3.0f));
    EXPECT_EQ(rt->anchoredPosition, Vec2(10, 0));
    EXPECT_EQ(done, (std::vector<std::string>{"move", "second"}));
}

TEST_F(TweenTest, aDestroyedTargetEndsSilently) {
    SceneObject* row = object(Vec3(2.0f));
    bool called = false;
    const TweenId id = Tween::scale(*row, Vec3(1.0f), 0.5f, [&] { called = true; });
    world->step(0.125f);
    world->destroy(row);
    world->log().takeNew();
    world->step(0.125f);
    // Takes the total to 0.75 s, past the 0.5 s at which the callback would have been due.
    world->step(0.5f);
    EXPECT_FALSE(called);
    EXPECT_FALSE(tweener->isRunning(id));
    EXPECT_EQ(tweener->runningCount(), 0u);
    EXPECT_TRUE(world->log().takeNew().empty());
}

TEST_F(TweenTest, cancelStopsWithoutTheCallback) {
    SceneObject* row = object(Vec3(2.0f));
    bool called = false;
    const TweenId id = Tween::scale(*row, Vec3(1.0f), 0.5f, [&] { called = true; });
    world->step(0.125f);
    EXPECT_TRUE(tweener->cancel(id));
    // The id is no longer running after the first cancel, so a second one reports false.
    EXPECT_FALSE(tweener->cancel(id));
    world->step(0.5f);
    EXPECT_FALSE(called);
    EXPECT_NEAR(row->transform().localScale().x, kBackOut[1], 1e-4f);
}

// One duration that cannot be animated, with the number of log lines it should cause: zero seconds
// is accepted silently, while negative and NaN are each reported.
struct JumpCase {
    float seconds;
    int logLines;
};

// GoogleTest finds this by argument lookup and uses it to show the parameter, so a failing case is
// named by its duration.
void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.seconds << " s"; }

class DurationTable : public TweenTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(DurationTable, unusableDurationsJumpToTheEndAtOnce) {
    SceneObject* row = object(Vec3(2.0f));
    bool called = false;
    world->log().takeNew();
    // The returned id is 0 because nothing is left running. The callback has already run when the
    // call returns, with no step in between.
    EXPECT_EQ(Tween::scale(*row, Vec3(1.0f), GetParam().seconds, [&] { called = true; }), 0u);
    EXPECT_TRUE(called);
    EXPECT_EQ(row->transform().localScale(), Vec3(1.0f));
    EXPECT_EQ(world->log().takeNew().size(), std::size_t(GetParam().logLines));
}

INSTANTIATE_TEST_SUITE_P(Cases, DurationTable,
                         ::testing::Values(JumpCase{0.0f, 0}, JumpCase{-1.0f, 1},
                                           JumpCase{std::numeric_limits<float>::quiet_NaN(), 1}));

// No installTween here. Both calls set their end value and run their callback at once, but the two
// together log a single line.
TEST(TweenWithoutService, jumpsToTheEndWithOneLogLine) {
    World world;
    SceneObject* row = world.createObject("Row");
    row->transform().setLocalScale(Vec3(2.0f));
    int called = 0;
    Tween::scale(*row, Vec3(1.0f), 0.5f, [&] { ++called; });
    Tween::scale(*row, Vec3(0.5f), 0.5f, [&] { ++called; });
    EXPECT_EQ(row->transform().localScale(), Vec3(0.5f));
    EXPECT_EQ(called, 2);
    EXPECT_EQ(world.log().lines().size(), 1u);
}

TEST_F(TweenTest, aThrowingCallbackIsLoggedAndOthersStillRun) {
    SceneObject* a = object(Vec3(2.0f));
    // A separate object, so that the second scale tween does not replace the first.
    SceneObject* b = world->createObject("Other");
    bool second = false;
    Tween::scale(*a, Vec3(1.0f), 0.1f, [] { throw std::runtime_error("boom"); });
    Tween::scale(*b, Vec3(3.0f), 0.1f, [&] { second = true; });
    world->log().takeNew();
    // Both tweens last 0.1 s and so end in this one step, which puts the throwing callback and the
    // other one in the same update.
    world->step(0.2f);
    EXPECT_TRUE(second);
    const auto lines = world->log().takeNew();
    // ASSERT rather than EXPECT, because lines[0] is read next and must exist.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("boom"), std::string::npos);
}

}  // namespace
