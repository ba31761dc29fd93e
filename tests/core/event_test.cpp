/*
 * Checks how an event calls its handlers: their order, duplicates, removal, changes made during a
 * raise, and handlers that are destroyed or throw. Subscribers made by the fixture write to one
 * shared list, so the order of its entries is the order of the calls across objects.
 */
#include <gtest/gtest.h>

#include "core/event.hpp"
#include "test_components.hpp"

using namespace rf;

namespace {

struct Hub : Component {
    Event<int> EventHit;
};

struct Subscriber : Component {
    std::vector<std::string>* out = nullptr;
    std::string name;
    Ref<Hub> hub;
    bool removeSelfWhenCalled = false;
    void OnPing(int n) {
        // Recorded before the removal below, so a handler that removes itself still leaves an
        // entry for that raise.
        out->push_back(name + ":" + std::to_string(n));
        if (removeSelfWhenCalled) hub->EventHit.remove(this, &Subscriber::OnPing);
    }
    void OnOther(int n) { out->push_back(name + " other:" + std::to_string(n)); }
    void Throwing(int) { throw std::runtime_error("handler broke"); }
};

struct EventTest : ::testing::Test {
    World world;
    std::vector<std::string> out;
    Hub* hub = nullptr;
    void SetUp() override { hub = world.createObject("Hub")->addComponent<Hub>(); }
    Subscriber* sub(const std::string& name) {
        auto* s = world.createObject(name)->addComponent<Subscriber>();
        s->out = &out;
        s->name = name;
        s->hub = Ref<Hub>(hub);
        return s;
    }
};

}  // namespace

TEST_F(EventTest, RaisesInSubscriptionOrderAndAddingTwiceCallsTwice) {
    auto* a = sub("a");
    auto* b = sub("b");
    hub->EventHit.add(b, &Subscriber::OnPing);
    hub->EventHit.add(a, &Subscriber::OnPing);
    hub->EventHit.add(b, &Subscriber::OnPing);
    hub->EventHit.raise(1);
    EXPECT_EQ(out, (std::vector<std::string>{"b:1", "a:1", "b:1"}));
}

TEST_F(EventTest, RemovingRemovesOneMatchAndIsHarmlessWithoutOne) {
    auto* a = sub("a");
    hub->EventHit.add(a, &Subscriber::OnPing);
    hub->EventHit.add(a, &Subscriber::OnOther);
    hub->EventHit.add(a, &Subscriber::OnPing);
    // Of the two OnPing entries the later one goes: the raise below gives OnPing before OnOther,
    // where dropping the first would reverse them.
    hub->EventHit.remove(a, &Subscriber::OnPing);
    EXPECT_EQ(hub->EventHit.size(), 2u);
    hub->EventHit.raise(2);
    EXPECT_EQ(out, (std::vector<std::string>{"a:2", "a other:2"}));
    auto* stranger = sub("s");
    hub->EventHit.remove(stranger, &Subscriber::OnPing);  // no match: nothing happens
    EXPECT_EQ(hub->EventHit.size(), 2u);
}

TEST_F(EventTest, RaisingIteratesASnapshot) {
    auto* a = sub("a");
    auto* b = sub("b");
    a->removeSelfWhenCalled = true;
    hub->EventHit.add(a, &Subscriber::OnPing);
    hub->EventHit.add(b, &Subscriber::OnPing);
    // a removes itself during this raise, yet b is still called; the removal shows in the second
    // raise, which reaches b alone.
    hub->EventHit.raise(1);
    hub->EventHit.raise(2);
    EXPECT_EQ(out, (std::vector<std::string>{"a:1", "b:1", "b:2"}));
}

TEST_F(EventTest, DestroyedSubscribersAreSkippedAndFaultsIsolated) {
    auto* a = sub("a");
    auto* b = sub("b");
    auto* c = sub("c");
    hub->EventHit.add(a, &Subscriber::OnPing);
    // The throwing handler sits between a and b, so b's entry proves that the raise continues
    // after an exception.
    hub->EventHit.add(c, &Subscriber::Throwing);
    hub->EventHit.add(b, &Subscriber::OnPing);
    world.destroy(&a->object());
    world.step(0.1f);
    hub->EventHit.raise(3);
    EXPECT_EQ(out, (std::vector<std::string>{"b:3"}));
    // The message is matched in two pieces, which leaves open what the log prints between the
    // bracket and Subscriber.
    EXPECT_TRUE(world.log().contains("fault: /c ("));
    EXPECT_TRUE(world.log().contains("Subscriber).event handler: handler broke"));
}
