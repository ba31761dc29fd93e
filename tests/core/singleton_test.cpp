/*
 * Checks a singleton component whose slot starts empty in each new World. The first instance to
 * claim it in OnCreate wins and its object becomes persistent, while a later claim fails and the
 * duplicate's object is gone after the next step. Wallet covers the claiming path; Lazy makes no
 * claim, so its instance can be found only by lookup.
 */
#include <gtest/gtest.h>

#include "core/persistent_singleton.hpp"
#include "test_components.hpp"

using namespace rf;

namespace {

struct Wallet : PersistentSingleton<Wallet> {
    int firstRunChecks = 0;
    bool survivor = false;
    void OnCreate() override {
        ++firstRunChecks;  // duplicates still run their checks on the way out
        survivor = claimSingleton();
    }
};

}  // namespace

TEST(PersistentSingleton, FirstInstanceSurvivesDuplicatesDestroyThemselves) {
    World world;
    EXPECT_EQ(Wallet::Instance(), nullptr);
    EXPECT_FALSE(Wallet::created());
    SceneObject* first = world.createObject("Wallet");
    auto* w1 = first->addComponent<Wallet>();
    EXPECT_TRUE(Wallet::created());
    EXPECT_EQ(Wallet::Instance(), w1);
    EXPECT_TRUE(first->persistent());

    SceneObject* second = world.createObject("Wallet");
    auto* w2 = second->addComponent<Wallet>();
    EXPECT_FALSE(w2->survivor);
    EXPECT_EQ(w2->firstRunChecks, 1);
    // The Ref is taken before the step because a raw pointer cannot tell whether its object still
    // exists. For the same reason w2 is read before the step and not after it.
    Ref<SceneObject> secondRef(second);
    world.step(0.1f);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(Wallet::Instance(), w1);
}

TEST(PersistentSingleton, InstanceIsLookedUpWhileEmptyAndEachWorldStartsClean) {
    {
        World world;
        world.createObject("W")->addComponent<Wallet>();
        EXPECT_TRUE(Wallet::created());
    }
    World world;
    EXPECT_FALSE(Wallet::created());
    EXPECT_EQ(Wallet::Instance(), nullptr);
    SceneObject* o = world.createObject("W");
    o->setActive(false);
    auto* w = o->addComponent<Wallet>();
    EXPECT_EQ(Wallet::Instance(), nullptr) << "inactive objects are not found";
    o->setActive(true);
    EXPECT_EQ(Wallet::Instance(), w);
}

namespace {
struct Lazy : PersistentSingleton<Lazy> {};  // never claims the slot itself
}  // namespace

TEST(PersistentSingleton, AnUnclaimedSlotIsFilledByLookupAndEmptiesWithItsTarget) {
    World world;
    SceneObject* o = world.createObject("L");
    auto* l = o->addComponent<Lazy>();
    EXPECT_EQ(Lazy::Instance(), l);
    // The lookup above has already found l, so the null result after the step shows that a found
    // instance is not kept past its destruction.
    world.destroy(o);
    world.step(0.1f);
    EXPECT_EQ(Lazy::Instance(), nullptr);
}
