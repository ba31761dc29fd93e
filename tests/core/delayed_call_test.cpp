/*
 * Checks calls scheduled by method name on a component: when they run, how they repeat and what
 * ends them. The fixture's tests step a world by hand, in 0.1 s frames by default, and count the
 * Ping entries that the Gadget records. The parameterised test makes its request from inside a
 * chosen hook through a RequestRig, then compares the frames in which calls arrived with a table
 * row.
 */
#include <gtest/gtest.h>

#include "hook_requests.hpp"
#include "test_components.hpp"

using namespace rf;
using namespace rf::test;

namespace {

struct DelayedCallTest : ::testing::Test {
    World world;
    Gadget* g = nullptr;
    void SetUp() override {
        registerTestTypes();
        g = world.createObject("G")->addComponent<Gadget>();
    }
    // Reads through g, so call it before g's object is destroyed.
    int pings() const { return static_cast<int>(std::count(g->calls.begin(), g->calls.end(), "Ping")); }
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
};

}  // namespace

TEST_F(DelayedCallTest, CallsAfterTheDelayOnce) {
    g->invoke("Ping", 0.25f);
    EXPECT_TRUE(g->isInvoking("Ping"));
    // Two frames bring game time to 0.2, short of 0.25; the third reaches 0.3 and the call runs.
    frames(2);
    EXPECT_EQ(pings(), 0);
    frames(1);
    EXPECT_EQ(pings(), 1);
    frames(5);
    EXPECT_EQ(pings(), 1);
    EXPECT_FALSE(g->isInvoking("Ping"));
}

TEST_F(DelayedCallTest, RepeatsUntilCancelledByName) {
    g->invoke("Ping", 0.1f, 0.2f);
    frames(5);  // 0.1, 0.3, 0.5
    EXPECT_EQ(pings(), 3);
    g->cancelInvoke("Ping");
    frames(5);
    EXPECT_EQ(pings(), 3);
}

TEST_F(DelayedCallTest, FrozenAtTimeScaleZero) {
    g->invoke("Ping", 0.1f);
    world.setTimeScale(0.0f);
    // At scale zero these steps add no game time, so the call stays pending and runs once after
    // the scale returns to 1.
    frames(10);
    EXPECT_EQ(pings(), 0);
    world.setTimeScale(1.0f);
    frames(2);
    EXPECT_EQ(pings(), 1);
}

TEST_F(DelayedCallTest, UnknownOrArgumentTakingMethodsAreNotScheduled) {
    g->invoke("Nope", 0.1f);
    g->invoke("Add", 0.1f);
    EXPECT_FALSE(g->isInvoking("Nope"));
    EXPECT_FALSE(g->isInvoking("Add"));
    EXPECT_TRUE(world.log().contains("binds no argument-less method \"Nope\""));
}

TEST_F(DelayedCallTest, DestroyedTargetsDropTheirCallsAndFaultsAreIsolated) {
    // Fail is requested before Ping with the same timing, so two pings show that both frames
    // carried on past the fault.
    g->invoke("Fail", 0.0f, 0.1f);
    g->invoke("Ping", 0.0f, 0.1f);
    frames(2);
    EXPECT_EQ(pings(), 2) << "a failing call does not stop the others";
    EXPECT_TRUE(world.log().contains("fault: /G (Gadget).Fail: bound method failed"));
    world.destroy(&g->object());
    frames(1);
    EXPECT_EQ(world.delayedCalls().count(), 0u);
}

namespace {
struct DelayedTimingCase {
    Hook hook;
    float delay;
    float repeatRate;
    std::vector<int> calls;  // frames after the request's frame, first calls
};
void PrintTo(const DelayedTimingCase& c, std::ostream* os) { *os << hookName(c.hook) << ", delay " << c.delay << ", repeat " << c.repeatRate; }
struct DelayedTiming : ::testing::TestWithParam<DelayedTimingCase> {};
}  // namespace

// Scheduled inside hook H of frame N, a call is never made in frame N itself, even with no
// delay; repeats count from when the call was due and run at most once a frame.
TEST_P(DelayedTiming, ACallScheduledInsideAHookRunsInItsPromisedFrame) {
    const DelayedTimingCase& k = GetParam();
    registerTestTypes();
    World world;
    RequestRig rig(world);
    Gadget* g = world.createObject("G")->addComponent<Gadget>();
    std::vector<int> seen;
    const std::uint64_t n = 4;
    rig.arm(k.hook, n, [&](Requester&) { g->invoke("Ping", k.delay, k.repeatRate); });
    std::size_t counted = 0;
    while (world.time().frameCount < n + 4) {
        // Stepping one frame at a time lets new entries be tagged with their offset from n;
        // counted carries over so none is taken twice.
        rig.stepThrough(world.time().frameCount + 1);
        for (; counted < g->calls.size(); ++counted)
            seen.push_back(static_cast<int>(world.time().frameCount) - static_cast<int>(n));
    }
    // Tells a request that was never made from a call that came in the wrong frame.
    ASSERT_TRUE(rig.fired());
    // Repeats go on until the loop ends, so only the row's length is compared; a list that is too
    // short stays short and fails.
    seen.resize(std::min(seen.size(), k.calls.size()));
    EXPECT_EQ(seen, k.calls) << hookName(k.hook) << ", delay " << k.delay << ", repeat " << k.repeatRate;
}

// In the last row the call is due at once in frame 4 but runs in frame 5; later ones are due 2 and
// 4 frames after the request, giving 1, 2, 4 rather than 1, 3, 5.
INSTANTIATE_TEST_SUITE_P(
    Rows, DelayedTiming,
    ::testing::Values(DelayedTimingCase{Hook::Begin, 0.0f, 0.0f, {1}},
                      DelayedTimingCase{Hook::PhysicsTick, 0.0f, 0.0f, {1}},
                      DelayedTimingCase{Hook::Tick, 0.0f, 0.0f, {1}},
                      DelayedTimingCase{Hook::Sequence, 0.0f, 0.0f, {1}},
                      DelayedTimingCase{Hook::DelayedCall, 0.0f, 0.0f, {1}},
                      DelayedTimingCase{Hook::LateTick, 0.0f, 0.0f, {1}},
                      DelayedTimingCase{Hook::EndOfFrame, 0.0f, 0.0f, {1}},
                      DelayedTimingCase{Hook::Tick, kRigFrame, 0.0f, {1}},
                      DelayedTimingCase{Hook::Tick, 2 * kRigFrame, 0.0f, {2}},
                      DelayedTimingCase{Hook::Tick, 0.0f, 0.001f, {1, 2, 3}},
                      DelayedTimingCase{Hook::Tick, 0.0f, 2 * kRigFrame, {1, 2, 4}}));
