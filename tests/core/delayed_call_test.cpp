#include <gtest/gtest.h>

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
    int pings() const { return static_cast<int>(std::count(g->calls.begin(), g->calls.end(), "Ping")); }
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
};

}  // namespace

TEST_F(DelayedCallTest, CallsAfterTheDelayOnce) {
    g->invoke("Ping", 0.25f);
    EXPECT_TRUE(g->isInvoking("Ping"));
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
    g->invoke("Fail", 0.0f, 0.1f);
    g->invoke("Ping", 0.0f, 0.1f);
    frames(2);
    EXPECT_EQ(pings(), 2) << "a failing call does not stop the others";
    EXPECT_TRUE(world.log().contains("fault: /G (Gadget).Fail: bound method failed"));
    world.destroy(&g->object());
    frames(1);
    EXPECT_EQ(world.delayedCalls().count(), 0u);
}
