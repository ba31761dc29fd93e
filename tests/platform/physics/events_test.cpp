// Volume entries and contacts: who hears of them, how often, with what, and what is skipped.

#include <stdexcept>

#include "physics_test_util.hpp"

namespace rf::test {
namespace {

// Destroys `victim` (an object) or `victimComponent` at its first volume entry.
struct Destroyer : Component {
    // A test sets just one of these two; the one left unset is skipped by the checks below.
    Ref<SceneObject> victim;
    Ref<Component> victimComponent;
    // The destroy calls run while entries are still being handed out, which is the situation the
    // two tests using this type need.
    void OnVolumeEnter(Component&) override {
        if (victim) world().destroy(victim.get());
        if (victimComponent) world().destroy(victimComponent.get());
    }
};

// Its error text ends up in the world's log, where the faulty receiver test looks for it.
struct Thrower : Component {
    void OnVolumeEnter(Component&) override { throw std::runtime_error("bad volume"); }
};

// The builders attach probes that write to one journal, so a test can check the order of reports
// across objects and not just how many each one got.
class EventTest : public PhysicsTest {
protected:
    // A kinematic ball with a probe, moved by its transform.
    SceneObject* mover(const std::string& name, const Vec3& position) {
        SceneObject* o = ball(name, position);
        // Set before any step runs, so gravity never moves the ball and its position is exactly
        // what slide gave it.
        body(o).isKinematic = true;
        o->addComponent<PhysicsProbe>()->journal = &journal;
        return o;
    }
    SceneObject* probedZone(const std::string& name, const Vec3& position, const Vec3& size) {
        SceneObject* o = zone(name, position, size);
        o->addComponent<PhysicsProbe>()->journal = &journal;
        return o;
    }
    // Each small move is followed by a step, so physics sees the positions in between. A single
    // jump of 10 units would carry a ball over a 2 unit zone without a step ever finding it
    // inside.
    void slide(SceneObject* o, float dx, int n) {
        for (int i = 0; i < n; ++i) {
            o->transform().translate({dx, 0, 0});
            steps(1);
        }
    }
    // The result is dereferenced unchecked, so the object must carry a probe. Where a zone has two
    // probes, the test keeps its own pointers instead.
    PhysicsProbe& probe(SceneObject* o) { return *o->getComponent<PhysicsProbe>(); }
    std::vector<std::string> journal;
};

TEST_F(EventTest, AVolumeEntryReachesBothSidesOncePerEntry) {
    SceneObject* z = probedZone("Zone", {0, 0, 0}, {2, 2, 2});
    SceneObject* m = mover("Mover", {-5, 0, 0});
    // The ball's radius is 0.5, so at x = -2 its edge is at -1.5, while the zone's near face is at
    // -1.
    slide(m, 0.1f, 30);  // to x = -2: the ball's edge is still outside
    EXPECT_TRUE(journal.empty());
    // Another 70 moves of 0.1 take the ball from x = -2 to 5. The exact journal shows that the
    // zone is told before the mover and that leaving writes nothing.
    slide(m, 0.1f, 70);  // through and out the far side
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone enter Mover", "Mover enter Zone"}));
    // ASSERT stops the test here on a wrong count, because the next line indexes the vector.
    ASSERT_EQ(probe(z).entered.size(), 1u);
    EXPECT_EQ(probe(z).entered[0].get(), m->getComponent<Collider>()) << "told which collider entered";
    EXPECT_EQ(probe(m).entered[0].get(), z->getComponent<Collider>());
    slide(m, -0.1f, 100);  // back through
    EXPECT_EQ(probe(z).entered.size(), 2u) << "leaving and entering again reports again";
    EXPECT_EQ(probe(m).entered.size(), 2u);
    EXPECT_TRUE(probe(z).hits.empty()) << "triggers make no contacts";
}

TEST_F(EventTest, StayingInsideReportsNothingMore) {
    SceneObject* z = probedZone("Zone", {0, 0, 0}, {4, 4, 4});
    SceneObject* m = mover("Mover", {0, 0, 0});
    steps(1);
    EXPECT_EQ(probe(z).entered.size(), 1u);
    // The centre drifts from x = 0 to 0.5, so the ball's edge reaches 1 at most, well inside the
    // zone's face at 2.
    slide(m, 0.01f, 50);  // moving about inside
    EXPECT_EQ(probe(z).entered.size(), 1u);
    EXPECT_EQ(probe(m).entered.size(), 1u);
    // Disabling and enabling the mover's collider is a new entry.
    m->getComponent<Collider>()->setEnabled(false);
    steps(1);
    m->getComponent<Collider>()->setEnabled(true);
    steps(1);
    EXPECT_EQ(probe(z).entered.size(), 2u);
    // So is leaving and joining again between two steps.
    m->getComponent<Collider>()->setEnabled(false);
    // No step runs between the two calls, so no step ever sees the collider gone. The entry must
    // still count as new, which comparing the overlaps of successive steps would not show by
    // itself.
    m->getComponent<Collider>()->setEnabled(true);
    steps(1);
    EXPECT_EQ(probe(z).entered.size(), 3u);
}

TEST_F(EventTest, WhoGetsAVolumeEntry) {
    struct Case {
        const char* label;
        bool staticEnterer;   // no RigidBody on the entering object
        bool triggerEnterer;  // the entering collider is a trigger too
        bool dynamic;         // a dynamic body falls in instead of a kinematic one
        bool expected;
    };
    // The rows show that one body on either side is enough, kinematic or dynamic, and that being a
    // trigger makes no difference to the enterer.
    const Case cases[] = {
        {"a kinematic body", false, false, false, true},
        {"a falling dynamic body", false, false, true, true},
        {"a trigger on a body", false, true, false, true},
        {"a static collider (no body on either side)", true, false, false, false},
        {"a static trigger (no body on either side)", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        journal.clear();
        SceneObject* z = probedZone("Zone", {0, 0, 0}, {2, 2, 2});
        // The sliding enterer covers 40 * 0.1 = 4 units and stops at the zone's centre, so it
        // enters once and does not leave. The dynamic one starts above and falls in.
        SceneObject* e = object("Enterer", c.dynamic ? Vec3(0, 3, 0) : Vec3(-4, 0, 0));
        e->addComponent<SphereCollider>()->isTrigger = c.triggerEnterer;
        if (!c.staticEnterer) e->addComponent<RigidBody>()->isKinematic = !c.dynamic;
        e->addComponent<PhysicsProbe>()->journal = &journal;
        if (c.dynamic)
            steps(60);
        else
            slide(e, 0.1f, 40);
        EXPECT_EQ(probe(z).entered.size(), c.expected ? 1u : 0u);
        EXPECT_EQ(probe(e).entered.size(), c.expected ? 1u : 0u);
        if (c.dynamic) {
            // The zone's bottom is at y = -1, so a body held up by it could not get below -2.
            EXPECT_LT(e->transform().position().y, -2.0f) << "fell through: triggers do not push";
        }
        world.destroy(z);
        world.destroy(e);
        // Destroyed objects go at the end of the frame, so this step clears them before the next
        // case builds its own in the same place.
        steps(1);
    }
}

TEST_F(EventTest, ObjectsDestroyedDuringDeliveryAreSkipped) {
    SceneObject* z = zone("Zone", {0, 0, 0}, {4, 4, 4});
    // The victim is an object here: B has to miss its own entry, and the zone must not hear of B
    // either.
    auto* destroyer = z->addComponent<Destroyer>();
    auto* zoneProbe = z->addComponent<PhysicsProbe>();
    zoneProbe->journal = &journal;
    SceneObject* a = mover("A", {-1, 0, 0});
    SceneObject* b = mover("B", {1, 0, 0});
    destroyer->victim = b;  // the first entry (A's) destroys B before B's entry is told
    steps(1);  // B's own probe would write to the journal too
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone enter A", "A enter Zone"}));
    steps(1);
    EXPECT_FALSE(world.find("/B")) << "gone at the end of the frame";
    // Still the two lines about A, so B's skipped entry was dropped and not put off to the next
    // step.
    EXPECT_EQ(journal.size(), 2u);
    (void)a;
}

TEST_F(EventTest, AComponentDestroyedDuringDeliveryIsSkipped) {
    SceneObject* z = zone("Zone", {0, 0, 0}, {4, 4, 4});
    // Added before the probe on purpose: the test relies on the destroyer being told first. A
    // probe told earlier would already have written its line.
    auto* destroyer = z->addComponent<Destroyer>();
    auto* zoneProbe = z->addComponent<PhysicsProbe>();
    zoneProbe->journal = &journal;  // the probe itself is gone after the frame
    destroyer->victimComponent = zoneProbe;
    mover("A", {0, 0, 0});
    steps(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"A enter Zone"})) << "only the other side is told";
}

TEST_F(EventTest, AFaultyReceiverIsLoggedAndTheOthersStillHear) {
    SceneObject* z = zone("Zone", {0, 0, 0}, {4, 4, 4});
    // Added ahead of the probe, so the exception comes before the probe's turn and would silence
    // it if it ended the delivery.
    z->addComponent<Thrower>();
    auto* zoneProbe = z->addComponent<PhysicsProbe>();
    auto* off = z->addComponent<PhysicsProbe>();
    off->setEnabled(false);
    mover("A", {0, 0, 0});
    steps(1);
    EXPECT_EQ(zoneProbe->entered.size(), 1u);
    EXPECT_TRUE(off->entered.empty()) << "disabled components are not told";
    // One entry and one thrower give one line, holding the callback's name and the exception's
    // text.
    EXPECT_EQ(logLines("OnVolumeEnter: bad volume"), 1);
}

TEST_F(EventTest, ALandingBodyReportsOneContactToBothSides) {
    SceneObject* g = ground();
    g->addComponent<PhysicsProbe>()->journal = &journal;
    SceneObject* b = ball("Ball", {0, 2, 0});
    b->addComponent<PhysicsProbe>()->journal = &journal;
    // The ball drops 1.5 units in well under a second and the 100 steps last 2 s, so it also lies
    // on the ground for a while. The single report shows that resting adds no more.
    steps(100);
    EXPECT_EQ(journal, (std::vector<std::string>{"Ground hit Ball", "Ball hit Ground"}));
    ASSERT_EQ(probe(b).hits.size(), 1u);
    const ContactInfo& mine = probe(b).hits[0];
    // Each side gets the contact from its own point of view: collider is the receiver's,
    // otherCollider the other one's.
    EXPECT_EQ(mine.collider.get(), b->getComponent<Collider>());
    EXPECT_EQ(mine.otherCollider.get(), g->getComponent<Collider>());
    EXPECT_EQ(mine.other.get(), g);
    EXPECT_FALSE(mine.otherBody) << "the ground has no body";
    EXPECT_NEAR(mine.normal.y, 1.0f, 1e-3f) << "pointing from the ground to the ball";
    EXPECT_NEAR(mine.point.y, 0.0f, 0.02f);
    EXPECT_LT(mine.relativeVelocity.y, -5.0f) << "falling at about sqrt(2 g 1.5)";
    EXPECT_GT(mine.impulse, 0.0f);
    ASSERT_EQ(probe(g).hits.size(), 1u);
    const ContactInfo& theirs = probe(g).hits[0];
    EXPECT_EQ(theirs.other.get(), b);
    EXPECT_EQ(theirs.otherBody.get(), b->getComponent<RigidBody>());
    // Normal and relative velocity change sign between the two reports. The normal points towards
    // the receiver, and the velocity is the receiver's minus the other's.
    EXPECT_NEAR(theirs.normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(theirs.relativeVelocity.y, -mine.relativeVelocity.y, 1e-5f);

    b->transform().setPosition({0, 3, 0});  // lift it off: the contact ends, the next landing is new
    steps(100);
    EXPECT_EQ(probe(b).hits.size(), 2u);
    EXPECT_EQ(probe(g).hits.size(), 2u);
}

TEST_F(EventTest, AContactThatStopsCountingWhileItsPointsLingerIsNewWhenItCountsAgain) {
    SceneObject* g = ground();
    g->addComponent<PhysicsProbe>();
    SceneObject* b = ball("Ball", {0, 0.5f, 0});  // resting on the ground, floating
    // With gravity on, the ball would drop about 0.02 in the three steps after the lift, closing
    // the 0.01 gap and spoiling the check.
    body(b).useGravity = false;
    steps(2);
    ASSERT_EQ(probe(g).hits.size(), 1u);
    // Lifted a hair: Bullet keeps the pair's points (nearer than its breaking distance), but
    // they no longer count as touching.
    b->transform().setPosition({0, 0.51f, 0});
    steps(3);
    EXPECT_EQ(probe(g).hits.size(), 1u);
    b->transform().setPosition({0, 0.5f, 0});
    steps(2);
    EXPECT_EQ(probe(g).hits.size(), 2u) << "touching again is a new contact";
    steps(5);
    EXPECT_EQ(probe(g).hits.size(), 2u) << "staying in touch reports nothing more";
}

TEST_F(EventTest, ContactsNeedADynamicBody) {
    SceneObject* g = ground();
    g->addComponent<PhysicsProbe>();
    SceneObject* k = object("Kinematic", {0, 0.4f, 0});  // sunk into the ground
    k->addComponent<BoxCollider>();
    k->addComponent<RigidBody>()->isKinematic = true;
    k->addComponent<PhysicsProbe>();
    // It spans y = -0.5 to 0.5 and the ground's top is at 0, so the two overlap from the first
    // step.
    SceneObject* s = box("Static", {3, 0, 0}, {1, 1, 1});  // overlapping the ground too
    s->addComponent<PhysicsProbe>();
    steps(20);
    // Unlike a volume entry, a kinematic body is not enough here: kinematic against static and
    // static against static both stay silent.
    EXPECT_TRUE(probe(g).hits.empty());
    EXPECT_TRUE(probe(k).hits.empty());
    EXPECT_TRUE(probe(s).hits.empty());
}

TEST_F(EventTest, TwoBodiesCollidingEachHearOfTheOther) {
    SceneObject* a = ball("A", {-2, 0, 0});
    SceneObject* b = ball("B", {2, 0, 0});
    for (SceneObject* o : {a, b}) {
        body(o).useGravity = false;
        o->addComponent<PhysicsProbe>();
    }
    body(a).setVelocity({2, 0, 0});
    body(b).setVelocity({-2, 0, 0});
    // The edges start 3 units apart and close at 4 units per second, so the balls meet after 0.75
    // s, about step 38 of 60.
    steps(60);
    ASSERT_EQ(probe(a).hits.size(), 1u);
    ASSERT_EQ(probe(b).hits.size(), 1u);
    EXPECT_EQ(probe(a).hits[0].otherBody.get(), &body(b));
    EXPECT_NEAR(probe(a).hits[0].normal.x, -1.0f, 1e-3f);
    // A's velocity minus B's: 2 - (-2) = 4, the speeds from before the impact.
    EXPECT_NEAR(probe(a).hits[0].relativeVelocity.x, 4.0f, 1e-3f);
    EXPECT_LT(body(a).velocity().x, 0.5f) << "stopped by the other";
}

}  // namespace
}  // namespace rf::test
