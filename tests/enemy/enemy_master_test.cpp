// The per-enemy hub: each raising operation reaches its own event only, with its argument;
// the target state; subscription counting through the components that hear the hub.

#include <functional>
#include <string>
#include <vector>

#include "enemy/enemy_animation.hpp"
#include "enemy/enemy_health.hpp"
#include "enemy/enemy_master.hpp"
#include "enemy_fixture.hpp"

namespace enemy_test {
namespace {

// Hears hub events and writes "kind(argument)" lines.
struct Listener : rf::Component {
    // Lines from every handler land in this one list in call order, so a test can check both which
    // handlers ran and how many times.
    std::vector<std::string> heard;
    void general() { heard.push_back("general"); }
    void fire(bool v) { heard.push_back(std::string("fire(") + (v ? "true" : "false") + ")"); }
    // The cast to int keeps the line short: 7.0f gives "health(7)", where std::to_string on the
    // float itself would give "health(7.000000)".
    void health(float v) { heard.push_back("health(" + std::to_string(static_cast<int>(v)) + ")"); }
    void crouch(bool v) { heard.push_back(std::string("crouch(") + (v ? "true" : "false") + ")"); }
    void hit(std::string v) { heard.push_back("hit(" + v + ")"); }
    // A null target is legal and is written as "target()", with nothing between the brackets.
    void target(rf::Ref<rf::SceneObject> t) { heard.push_back("target(" + (t ? t->name() : std::string()) + ")"); }
    // The hub's myTarget at the time SetNavTarget is heard.
    rf::Ref<Enemy_Master> hub;
    // Starts with a text that the handler itself cannot write for an empty target, so "never
    // called" ("unset") stays distinct from "called while myTarget was null" ("").
    std::string targetSeen = "unset";
    // Ignores its argument on purpose and reads the hub instead, since what matters is the hub's
    // state while the event is being raised. Needs `hub` to be set first.
    void targetSeenByHub(rf::Ref<rf::SceneObject>) { targetSeen = hub->myTarget ? hub->myTarget->name() : ""; }
};

// One row for each event. `subscribe` receives the hub as a parameter, so the row can be bound to
// a hub made just for it, and it picks the Listener handler that matches the event's signature.
struct EventCase {
    const char* event;
    std::function<void(Enemy_Master&, Listener&)> subscribe;
    const char* expected;  // what the listener hears when every operation is called once
};

// Sets up one hub, one listener and one object to serve as target, each on its own scene object.
// The pointers are plain references into the test world; the fixture does not delete them.
class EnemyMasterTest : public EnemyTest {
protected:
    void SetUp() override {
        hubObject = world().createObject("Enemy");
        hub = hubObject->addComponent<Enemy_Master>();
        listener = world().createObject("Ears")->addComponent<Listener>();
        seen = world().createObject("Seen");
    }
    // Every raising operation once, with distinct arguments.
    void callAll() {
        // All calls go through the `hub` member, so pointing that member at another hub redirects
        // the whole sequence. The target is set near the start and lost at the very end, which
        // leaves myTarget empty afterwards.
        hub->CallEventEnemyDeductHealth(7.0f);
        hub->CallEventEnemySetNavTarget(rf::Ref<rf::SceneObject>(seen));
        hub->CallEventEnemyDie();
        hub->CallEventEnemyWalking();
        hub->CallEventEnemyIdle();
        hub->CallEventEnemyFire(true);
        hub->CallEventEnemyRocketLauncher();
        hub->CallEventEnemyEngage();
        hub->CallEventEnemyHit("Hit2");
        hub->CallEventEnemyReload();
        hub->CallEventEnemyCrouching(true);
        hub->CallEventSetDisengage();
        hub->CallEventEnemyRunning();
        hub->CallEventEnemyReachedNavTarget();
        hub->CallEventEnemyAttack();
        hub->CallEventEnemyLostTarget();
    }
    rf::SceneObject* hubObject = nullptr;
    Enemy_Master* hub = nullptr;
    Listener* listener = nullptr;
    rf::SceneObject* seen = nullptr;
};

TEST_F(EnemyMasterTest, EachOperationRaisesItsOwnEventOnlyWithItsArgument) {
    using L = Listener;
    // Handlers with an argument put it into the expected text, so a dropped or altered value shows
    // up: 7.0f must arrive as "health(7)" and "Hit2" as "hit(Hit2)".
    const std::vector<EventCase> cases = {
        {"EventEnemyDie", [](Enemy_Master& h, L& l) { h.EventEnemyDie.add(&l, &L::general); }, "general"},
        {"EventEnemyIdle", [](Enemy_Master& h, L& l) { h.EventEnemyIdle.add(&l, &L::general); }, "general"},
        {"EventEnemyFire", [](Enemy_Master& h, L& l) { h.EventEnemyFire.add(&l, &L::fire); }, "fire(true)"},
        {"EventEnemyReload", [](Enemy_Master& h, L& l) { h.EventEnemyReload.add(&l, &L::general); }, "general"},
        {"EventEnemyRocketLauncher", [](Enemy_Master& h, L& l) { h.EventEnemyRocketLauncher.add(&l, &L::general); }, "general"},
        {"EventEnemyEngage", [](Enemy_Master& h, L& l) { h.EventEnemyEngage.add(&l, &L::general); }, "general"},
        {"EventSetDisengage", [](Enemy_Master& h, L& l) { h.EventSetDisengage.add(&l, &L::general); }, "general"},
        {"EventEnemyWalking", [](Enemy_Master& h, L& l) { h.EventEnemyWalking.add(&l, &L::general); }, "general"},
        {"EventEnemyRunning", [](Enemy_Master& h, L& l) { h.EventEnemyRunning.add(&l, &L::general); }, "general"},
        {"EventEnemyReachedNavTarget", [](Enemy_Master& h, L& l) { h.EventEnemyReachedNavTarget.add(&l, &L::general); }, "general"},
        {"EventEnemyAttack", [](Enemy_Master& h, L& l) { h.EventEnemyAttack.add(&l, &L::general); }, "general"},
        {"EventEnemyLostTarget", [](Enemy_Master& h, L& l) { h.EventEnemyLostTarget.add(&l, &L::general); }, "general"},
        {"EventEnemyDeductHealth", [](Enemy_Master& h, L& l) { h.EventEnemyDeductHealth.add(&l, &L::health); }, "health(7)"},
        {"EventEnemyCrouching", [](Enemy_Master& h, L& l) { h.EventEnemyCrouching.add(&l, &L::crouch); }, "crouch(true)"},
        {"EventEnemyHit", [](Enemy_Master& h, L& l) { h.EventEnemyHit.add(&l, &L::hit); }, "hit(Hit2)"},
        {"EventEnemySetNavTarget", [](Enemy_Master& h, L& l) { h.EventEnemySetNavTarget.add(&l, &L::target); }, "target(Seen)"},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.event);
        // The listener is shared by all rows, so the line from the row before has to go first.
        listener->heard.clear();
        // A new hub for each row carries this row's subscription alone. On a shared hub the
        // handlers would pile up, and the second row would already hear two lines instead of one.
        Enemy_Master& fresh = *world().createObject(std::string("Hub") + c.event)->addComponent<Enemy_Master>();
        // callAll() raises through this member, so it must be switched before the call. Earlier
        // hubs keep their subscription to the listener but are not raised again.
        hub = &fresh;
        c.subscribe(fresh, *listener);
        callAll();
        // Comparing with a list of exactly one line catches both failures at once: an empty list
        // means the event was not raised, and a second line means another operation raised it too.
        EXPECT_EQ(listener->heard, std::vector<std::string>{c.expected});
    }
}

// Nothing is subscribed here, so the target can only be changed by the raising operations
// themselves, not by some listener.
TEST_F(EnemyMasterTest, TargetIsStoredAndClearedAlsoWithoutSubscribers) {
    hub->CallEventEnemySetNavTarget(rf::Ref<rf::SceneObject>(seen));
    EXPECT_EQ(hub->myTarget.get(), seen);
    hub->CallEventEnemyLostTarget();
    EXPECT_FALSE(hub->myTarget);
}

// Pins the order inside CallEventEnemySetNavTarget: subscribers run first, then myTarget is
// written. The handler therefore still sees the old, empty target and notes "". Storing first
// would give "Seen". A subscriber that needs the new target must take it from its argument, not
// from the hub.
TEST_F(EnemyMasterTest, TargetIsStoredAfterTheSubscribersHeardIt) {
    listener->hub = hub;
    hub->EventEnemySetNavTarget.add(listener, &Listener::targetSeenByHub);
    hub->CallEventEnemySetNavTarget(rf::Ref<rf::SceneObject>(seen));
    EXPECT_EQ(listener->targetSeen, "");
    EXPECT_EQ(hub->myTarget.get(), seen);
}

// Subscriptions are counted, not merged. Two adds give 2 lines for the first raise; one remove
// leaves one handler, so the next raise brings the total to 3; after the last handler is removed
// the total stays at 3.
TEST_F(EnemyMasterTest, HandlerAddedTwiceIsCalledTwiceAndRemovedOneAtATime) {
    hub->EventEnemyReload.add(listener, &Listener::general);
    hub->EventEnemyReload.add(listener, &Listener::general);
    hub->CallEventEnemyReload();
    EXPECT_EQ(listener->heard.size(), 2u);
    hub->EventEnemyReload.remove(listener, &Listener::general);
    hub->CallEventEnemyReload();
    EXPECT_EQ(listener->heard.size(), 3u);
    hub->EventEnemyReload.remove(listener, &Listener::general);
    hub->EventEnemyReload.remove(listener, &Listener::general);  // none left: harmless
    hub->CallEventEnemyReload();
    EXPECT_EQ(listener->heard.size(), 3u);
}

// The soldiers of the route scene carry the shipped prefab's hub and listeners.
class EnemyMasterSceneTest : public EnemyTest {};

TEST_F(EnemyMasterSceneTest, ReactivatedListenersAreSubscribedExactlyOnce) {
    load("EnemyRoutes");
    rf::SceneObject* soldier = at("/Soldiers/LoopNone");
    auto& hub = *soldier->getComponent<Enemy_Master>();
    auto& anim = *soldier->getComponent<Enemy_Animation>();
    // The counts drop to zero once the animation is disabled below, which shows that it is the
    // sole subscriber of these two events.
    EXPECT_EQ(hub.EventEnemyIdle.size(), 1u);
    EXPECT_EQ(hub.EventEnemyReachedNavTarget.size(), 1u);
    EXPECT_EQ(hub.EventEnemyDeductHealth.size(), 2u);  // animation and navigation pause

    // Disabling a component must take back its subscriptions, otherwise a disabled animation would
    // go on reacting to the hub.
    anim.setEnabled(false);
    EXPECT_EQ(hub.EventEnemyIdle.size(), 0u);
    EXPECT_EQ(hub.EventEnemyReachedNavTarget.size(), 0u);
    EXPECT_EQ(hub.EventEnemyHit.size(), 0u);
    // Several round trips in a row reveal a subscription that is added on enabling but not removed
    // on disabling: the sizes would then climb above 1.
    anim.setEnabled(true);
    anim.setEnabled(false);
    anim.setEnabled(true);
    EXPECT_EQ(hub.EventEnemyIdle.size(), 1u);
    EXPECT_EQ(hub.EventEnemyReachedNavTarget.size(), 1u);

    // Deactivating the whole object must unsubscribe every listener on it, so the count goes to 0
    // here and returns to the same 2 after reactivation, not to 4.
    soldier->setActive(false);
    EXPECT_EQ(hub.EventEnemyDie.size(), 0u);
    soldier->setActive(true);
    // Die: the animation and the navigation pause (the living body has no ragdoll bones).
    EXPECT_EQ(hub.EventEnemyDie.size(), 2u);
    EXPECT_EQ(hub.EventEnemyDeductHealth.size(), 2u);
}

// Removal of a killed enemy does not go through EventEnemyDie, so code that must react to a kill
// cannot rely on that event.
TEST_F(EnemyMasterSceneTest, AKillNeverRaisesTheDieEvent) {
    load("EnemyRoutes");
    rf::SceneObject* soldier = at("/Soldiers/LoopNone");
    auto& hub = *soldier->getComponent<Enemy_Master>();
    // The listener sits on an object of its own, so it outlives the soldier and can still be read
    // after the kill. The `hub` reference must not be used from then on.
    auto* ears = world().createObject("Ears")->addComponent<Listener>();
    hub.EventEnemyDie.add(ears, &Listener::general);
    frame();
    soldier->getComponent<Enemy_Health>()->DestoryEnemyForTesting();
    // The lookup below is made after a further frame, which gives the removal time to take effect.
    frame();
    EXPECT_EQ(at("/Soldiers/LoopNone"), nullptr) << "the enemy is gone";
    EXPECT_TRUE(ears->heard.empty());
}

}  // namespace
}  // namespace enemy_test
