// Sensing, pursuit, wandering, the close attack, the impact volume, the damage relay and the
// patroller, on the sensing level (Hunter sees the player 20 m ahead; Wanderer stands behind a
// wall that hides the player; see the scene's header comment).

#include <cmath>
#include <string>
#include <vector>

#include "enemy/enemy_attack.hpp"
#include "enemy/enemy_collision_field.hpp"
#include "enemy/enemy_detection.hpp"
#include "enemy/enemy_master.hpp"
#include "enemy/enemy_nav_pursue.hpp"
#include "enemy/enemy_nav_wander.hpp"
#include "enemy/enemy_take_damage.hpp"
#include "enemy/patrol.hpp"
#include "enemy_fixture.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/physics.hpp"

namespace enemy_test {
namespace {

// Notes the hub's sensing events in the order they are raised.
struct SenseProbe : rf::Component {
    // Target and attack events share one list because their relative order matters; damage values
    // are kept apart so that they can be compared as numbers.
    std::vector<std::string> events;
    std::vector<float> damages;
    // A null target is written as "set -", so it cannot be confused with "lost", which comes from
    // a different event.
    void onSet(rf::Ref<rf::SceneObject> t) { events.push_back("set " + (t ? t->name() : std::string("-"))); }
    void onLost() { events.push_back("lost"); }
    void onAttack() { events.push_back("attack"); }
    void onDamage(float d) { damages.push_back(d); }
    // Needs to be called once per hub: a second call would add each handler again and every event
    // would be noted twice.
    void listen(Enemy_Master& hub) {
        hub.EventEnemySetNavTarget.add(this, &SenseProbe::onSet);
        hub.EventEnemyLostTarget.add(this, &SenseProbe::onLost);
        hub.EventEnemyAttack.add(this, &SenseProbe::onAttack);
        hub.EventEnemyDeductHealth.add(this, &SenseProbe::onDamage);
    }
};

class SensingTest : public EnemyTest {
protected:
    SensingTest() : EnemyTest("combat") {}

    // Loads the level and runs one frame before the probe subscribes, so events raised in that
    // first frame are not in its lists. Detection may already have set a target by then; tests
    // that need a clean list clear it themselves. The enemy's path is part of the probe's name.
    SenseProbe& start(const std::string& enemy) {
        load("Pursuit");
        frame();
        auto* probe = world().createObject("Probe" + enemy)->addComponent<SenseProbe>();
        probe->listen(on<Enemy_Master>(enemy));
        return *probe;
    }
    // A player-tagged ball on the player's layer.
    rf::SceneObject* decoy(const std::string& name, const rf::Vec3& at) {
        rf::SceneObject* o = world().createObject(name);
        // Tag and layer are both needed: the overlap query selects by layer mask, and the tag is
        // checked on what it returns.
        o->setTag("Player");
        o->setLayer(9);
        o->transform().setPosition(at);
        o->addComponent<rf::SphereCollider>()->radius = 0.5f;
        return o;
    }
    // Narrows the game time to float so that it can be compared with float fields such as
    // nextCheck.
    float now() { return static_cast<float>(world().time().gameTime); }
};

// Colliders are judged one after the other, and each verdict is published at once. The hidden
// player gives "lost", then the visible decoy gives "set Visible", so the target ends up set
// because the visible one came last.
TEST_F(SensingTest, OfTwoPlayerCollidersOnlyTheSecondSeenTheTargetIsClearedThenSet) {
    SenseProbe& probe = start("/Wanderer");
    auto& eyes = on<Enemy_Detection>("/Wanderer");
    // The player stands hidden behind the wall; a second one right behind the enemy is seen.
    decoy("Visible", rf::Vec3(-15.0f, 1.0f, 19.0f));
    frame();
    // Repeats the sphere query with the enemy's own radius and mask to confirm the order of the
    // results. The expected event order rests on the hidden player coming first, so the test stops
    // here if that does not hold.
    auto* physics = world().service<rf::PhysicsWorld>();
    std::vector<std::string> tagged;
    for (const auto& c : physics->overlapSphere(at("/Wanderer")->transform().position(), eyes.detectionRadius,
                                                static_cast<rf::LayerMask>(eyes.playerLayer)))
        if (c->object().compareTag("Player")) tagged.push_back(c->object().name());
    ASSERT_EQ(tagged, (std::vector<std::string>{"Player", "Visible"})) << "the hidden one comes first";

    probe.events.clear();
    // Makes the next check due at once instead of after the drawn interval.
    eyes.nextCheck = 0.0f;
    eyes.CarryOutDection();
    EXPECT_EQ(probe.events, (std::vector<std::string>{"lost", "set Visible"}));
    EXPECT_EQ(on<Enemy_Master>("/Wanderer").myTarget.get(), at("/Visible"));
    EXPECT_EQ(eyes.lastHit(), at("/Visible"));
}

TEST_F(SensingTest, NothingInRangeOrOutOfSightClearsTheTarget) {
    SenseProbe& probe = start("/Hunter");
    auto& eyes = on<Enemy_Detection>("/Hunter");
    // There must be a target to begin with, otherwise the null check further down would pass
    // without anything having been cleared.
    ASSERT_EQ(on<Enemy_Master>("/Hunter").myTarget.get(), at("/Player"));
    eyes.detectionRadius = 5.0f;  // the player is 20 m away
    eyes.nextCheck = 0.0f;
    probe.events.clear();
    eyes.CarryOutDection();
    EXPECT_EQ(probe.events, (std::vector<std::string>{"lost"}));
    EXPECT_EQ(on<Enemy_Master>("/Hunter").myTarget.get(), nullptr);
    // Checks come at the drawn interval, not every frame.
    EXPECT_GE(eyes.checkRate, 0.8f);
    EXPECT_LE(eyes.checkRate, 1.2f);
    const float next = eyes.nextCheck;
    // No frame has run since CarryOutDection(), so the game time is still the one the check used
    // and the sum must match.
    EXPECT_FLOAT_EQ(next, now() + eyes.checkRate);
    // Ten frames are much shorter than the smallest interval of 0.8 s, so no further check may
    // move nextCheck.
    frames(10);
    EXPECT_FLOAT_EQ(eyes.nextCheck, next);
}

TEST_F(SensingTest, APausedAgentGetsNeitherAPursuitNorAWanderDestination) {
    start("/Hunter");
    auto& hunter = on<Enemy_Master>("/Hunter");
    auto& wanderer = on<Enemy_Master>("/Wanderer");
    auto& hunterAgent = on<rf::NavAgent>("/Hunter");
    auto& wandererAgent = on<rf::NavAgent>("/Wanderer");
    hunter.isNavPaused = wanderer.isNavPaused = true;
    // Paths given out during the first frame are dropped, because hasPath() would otherwise stay
    // true for a reason unrelated to the pause.
    hunterAgent.resetPath();
    wandererAgent.resetPath();
    wanderer.isOnRoute = false;
    run(1.0f);
    EXPECT_FALSE(hunterAgent.hasPath());
    EXPECT_FALSE(wandererAgent.hasPath());
    EXPECT_FALSE(wanderer.isOnRoute);
    hunter.isNavPaused = wanderer.isNavPaused = false;
    // The counter-check: once the pause is lifted both agents get a path, which shows that the
    // pause was what held them back during the second before.
    ASSERT_TRUE(runUntil([&] { return hunterAgent.hasPath() && wandererAgent.hasPath(); }, 3.0f));
    // The pursuer heads for the player, compared with a tolerance instead of exact equality.
    EXPECT_LT(glm::distance(hunterAgent.destination(), at("/Player")->transform().position()), 0.5f);
    EXPECT_TRUE(wandererAgent.hasPath());
    EXPECT_TRUE(wanderer.isOnRoute);
}

TEST_F(SensingTest, APursuerReachesTheSeenPlayerAndArrives) {
    start("/Hunter");
    auto& hub = on<Enemy_Master>("/Hunter");
    auto& agent = on<rf::NavAgent>("/Hunter");
    auto& attack = on<Enemy_Attack>("/Hunter");
    attack.setEnabled(false);  // it would clear the route flag on its own
    bool reached = false;
    // Waits for the route to begin before waiting for its end. Without this step the second wait
    // could succeed at once, on a flag that had not been raised yet.
    ASSERT_TRUE(runUntil([&] { return hub.isOnRoute; }, 1.0f));
    reached = runUntil([&] { return !hub.isOnRoute; }, 12.0f);
    EXPECT_TRUE(reached);
    // Arrival means standing at the agent's stopping distance from the player, not on the player's
    // position.
    EXPECT_NEAR(glm::distance(at("/Hunter")->transform().position(), at("/Player")->transform().position()),
                agent.stoppingDistance, 0.3f);
}

TEST_F(SensingTest, AWanderPointOffTheMeshLeavesTheEnemyStanding) {
    start("/Wanderer");
    auto& wander = on<Enemy_NavWander>("/Wanderer");
    // Filled with a value unlike the centre passed in, so the check after the failed call proves
    // that the method wrote the centre into it.
    rf::Vec3 result(1.0f);
    EXPECT_FALSE(wander.RandomWanderTarget(rf::Vec3(500.0f, 0.0f, 500.0f), 3.0f, result));
    EXPECT_EQ(result, rf::Vec3(500.0f, 0.0f, 500.0f));

    // Draws far beyond the 80 m ground mostly miss: each miss leaves it standing.
    auto& hub = on<Enemy_Master>("/Wanderer");
    auto& agent = on<rf::NavAgent>("/Wanderer");
    hub.isOnRoute = false;
    agent.resetPath();
    wander.wanderRange = 2000.0f;
    int misses = 0;
    // Runs for at most 240 frames and ends early when a draw does land on the mesh, since the
    // enemy is then on a route and the misses can no longer be observed.
    for (int i = 0; i < 240 && !hub.isOnRoute; ++i) {
        const float before = wander.nextCheck;
        frame();
        // A changed nextCheck tells that a draw was made during this frame; navHitFound then tells
        // whether it found the mesh. Frames without a draw are not counted as misses.
        if (wander.nextCheck != before && !wander.navHitFound) {
            ++misses;
            EXPECT_FALSE(hub.isOnRoute);
            EXPECT_FALSE(agent.hasPath());
        }
    }
    EXPECT_GE(misses, 3);
}

// Distance in metres between enemy and target, and whether an attack is expected at it.
struct AttackCase {
    float distance;
    bool attacks;
};

class SensingAttackTest : public SensingTest, public ::testing::WithParamInterface<AttackCase> {};

TEST_P(SensingAttackTest, TheCloseAttackReachesExactlyItsRangeOnceEveryAttackRate) {
    const AttackCase row = GetParam();
    SenseProbe& probe = start("/Hunter");
    // Only the close attack runs: the enemy stands and the target stays as set.
    on<Enemy_Detection>("/Hunter").setEnabled(false);
    on<Enemy_NavPursue>("/Hunter").setEnabled(false);
    on<Enemy_NavWander>("/Hunter").setEnabled(false);
    on<rf::NavAgent>("/Hunter").setEnabled(false);
    auto& attack = on<Enemy_Attack>("/Hunter");
    auto& hub = on<Enemy_Master>("/Hunter");
    rf::SceneObject* self = at("/Hunter");
    rf::SceneObject* target = world().createObject("Target");
    // Placed along +x from the enemy, which is the direction the facing check further down
    // compares with.
    target->transform().setPosition(self->transform().position() + rf::Vec3(row.distance, 0.0f, 0.0f));
    // Handed to the attack directly, not through the hub, so no "set" event is involved and the
    // hub's own target stays untouched.
    attack.SetAttackTarget(rf::Ref<rf::SceneObject>(target));
    // Raised by hand so that the effect of an attack is visible: attacking clears the flag, while
    // a target out of reach must leave it as it is.
    hub.isOnRoute = true;
    probe.events.clear();
    run(3.5f);
    int attacks = 0;
    for (const std::string& e : probe.events) attacks += e == "attack";
    if (row.attacks) {
        // A run of 3.5 s has room for three or four attacks about a second apart, depending on
        // when the first one falls. More would mean that the rate is not respected.
        EXPECT_GE(attacks, 3);
        EXPECT_LE(attacks, 4);
        EXPECT_FALSE(hub.isOnRoute);
        // The enemy must have turned to its target: a dot product above 0.9999 allows less than
        // one degree of deviation.
        EXPECT_GT(glm::dot(self->transform().forward(), rf::Vec3(1.0f, 0.0f, 0.0f)), 0.9999f);
    } else {
        EXPECT_EQ(attacks, 0);
        EXPECT_TRUE(hub.isOnRoute);
    }
}

// The limit itself counts as in range: 60.0 attacks just as 59.0 does, while 60.5 does not.
INSTANTIATE_TEST_SUITE_P(Ranges, SensingAttackTest,
                         ::testing::Values(AttackCase{60.0f, true}, AttackCase{59.0f, true}, AttackCase{60.5f, false}));

// The attack takes whatever the hub publishes, without judging it: here another enemy replaces the
// player as its target.
TEST_F(SensingTest, TheCloseAttackHearsOnlyTargetsPublishedOnTheHub) {
    start("/Hunter");
    auto& attack = on<Enemy_Attack>("/Hunter");
    EXPECT_EQ(attack.target(), at("/Player"));
    on<Enemy_Master>("/Hunter").CallEventEnemySetNavTarget(rf::Ref<rf::SceneObject>(at("/Wanderer")));
    EXPECT_EQ(attack.target(), at("/Wanderer"));
}

// `raised` is kept apart from `damage` because a hit can raise the event with a damage of 0.
struct ImpactCase {
    float mass;
    float speed;
    bool raised;
    float damage;
};

class SensingImpactTest : public SensingTest, public ::testing::WithParamInterface<ImpactCase> {};

// Calls strike() directly, so the mass limit and the formula are tested without depending on a
// physical contact. The damage is a tenth of mass times speed, cut to a whole number.
TEST_P(SensingImpactTest, AHeavyBodyBecomesDamageOfMassTimesSpeed) {
    const ImpactCase row = GetParam();
    SenseProbe& probe = start("/Hunter");
    auto& field = on<Enemy_CollisionField>("/Hunter/ImpactField");
    rf::SceneObject* rock = world().createObject("Rock");
    rock->transform().setPosition(rf::Vec3(30.0f, 5.0f, 30.0f));
    rock->addComponent<rf::SphereCollider>();
    auto* body = rock->addComponent<rf::RigidBody>();
    body->mass = row.mass;
    body->useGravity = false;
    frame();
    body->setVelocity(rf::Vec3(row.speed, 0.0f, 0.0f));
    probe.damages.clear();
    field.strike(*body);
    // The striker is remembered in every row, also when the body is too light to do damage.
    EXPECT_EQ(field.lastStriker(), body);
    // One strike raises at most one damage event, and a body below the mass limit raises none.
    ASSERT_EQ(probe.damages.size(), row.raised ? 1u : 0u);
    if (row.raised) {
        EXPECT_FLOAT_EQ(probe.damages[0], row.damage);
        EXPECT_EQ(field.lastDamage(), static_cast<int>(row.damage));
    }
}

// Worked through: 50 x 1 x 0.1 = 5, with 50 still heavy enough; 49.9 is too light however fast it
// flies; 60 x 0.1 x 0.1 = 0.6 is cut to 0 but still raised; 80 x 2.5 x 0.1 = 20.
INSTANTIATE_TEST_SUITE_P(Impacts, SensingImpactTest,
                         ::testing::Values(ImpactCase{50.0f, 1.0f, true, 5.0f}, ImpactCase{49.9f, 100.0f, false, 0.0f},
                                           ImpactCase{60.0f, 0.1f, true, 0.0f}, ImpactCase{80.0f, 2.5f, true, 20.0f}));

// The same impact as above, but brought about by the physics: the rock has to enter the volume by
// itself.
TEST_F(SensingTest, AThrownBodyEnteringTheVolumePausesTheNavigation) {
    SenseProbe& probe = start("/Hunter");
    auto& hub = on<Enemy_Master>("/Hunter");
    // The enemy must stand still, since the rock is aimed at the place where it is now.
    on<Enemy_NavPursue>("/Hunter").setEnabled(false);
    on<rf::NavAgent>("/Hunter").resetPath();
    frame();
    rf::SceneObject* self = at("/Hunter");
    rf::SceneObject* rock = world().createObject("Rock");
    // Starts 3 m to the side and flies towards the enemy at 6 m/s, so contact comes within about
    // half a second, well inside the 2 s allowed below.
    rock->transform().setPosition(self->transform().position() + rf::Vec3(-3.0f, 0.9f, 0.0f));
    rock->addComponent<rf::SphereCollider>()->radius = 0.3f;
    auto* body = rock->addComponent<rf::RigidBody>();
    body->mass = 60.0f;
    body->useGravity = false;
    frame();
    body->setVelocity(rf::Vec3(6.0f, 0.0f, 0.0f));
    ASSERT_TRUE(runUntil([&] { return !probe.damages.empty(); }, 2.0f));
    // 0.1 x 60 x 6 gives 36. One point of tolerance covers a speed at contact that differs
    // slightly from the one set.
    EXPECT_NEAR(probe.damages[0], std::trunc(0.1f * 60.0f * 6.0f), 1.0f);
    EXPECT_TRUE(hub.isNavPaused);
}

TEST_F(SensingTest, TheDamageRelayMultipliesAndAtTheDeathStripsItsObject) {
    SenseProbe& probe = start("/Hunter");
    rf::SceneObject* part = world().createObject("Part", at("/Hunter"));
    part->addComponent<rf::BoxCollider>();
    part->addComponent<rf::RigidBody>()->isKinematic = true;
    auto* relay = part->addComponent<Enemy_TakeDamage>();
    relay->damageMultipler = 3;
    relay->shouldRemoveCollider = true;
    frame();
    // The relay scales before it passes the damage on: 7 x 3 = 21 reaches the hub as a single
    // event.
    relay->ProcessDamage(7);
    ASSERT_EQ(probe.damages.size(), 1u);
    EXPECT_FLOAT_EQ(probe.damages[0], 21.0f);
    on<Enemy_Master>("/Hunter").CallEventEnemyDie();
    // The components are looked up after a frame, so that removals requested by the death handlers
    // have been carried out.
    frame();
    EXPECT_EQ(part->getComponent<rf::Collider>(), nullptr);
    EXPECT_EQ(part->getComponent<rf::RigidBody>(), nullptr);
    EXPECT_EQ(part->getComponent<Enemy_TakeDamage>(), nullptr);
    // The impact field's whole object is switched off, while the enemy's sensing, movement and
    // attack components are disabled one by one and stay on the enemy.
    EXPECT_FALSE(at("/Hunter/ImpactField")->activeSelf());
    EXPECT_FALSE(on<Enemy_Detection>("/Hunter").enabled());
    EXPECT_FALSE(on<Enemy_NavPursue>("/Hunter").enabled());
    EXPECT_FALSE(on<rf::NavAgent>("/Hunter").enabled());
    EXPECT_FALSE(on<Enemy_NavWander>("/Hunter").enabled());
    EXPECT_FALSE(on<Enemy_Attack>("/Hunter").enabled());
}

class PatrolTest : public SensingTest {
protected:
    // A patroller at (15, 0, -10) with the given positions (not yet created when `agent` is false).
    Patrol* patroller(std::vector<rf::Vec3> positions, float stopping, bool agent = true) {
        rf::SceneObject* o = world().createObject("Walker");
        // Kept inactive while it is put together, so that Patrol does not start before its
        // positions, distance and hold time are filled in. Activating it has to remain the last
        // step.
        o->setActive(false);
        o->transform().setPosition(rf::Vec3(15.0f, 0.0f, -10.0f));
        if (agent) o->addComponent<rf::NavAgent>()->radius = 0.4f;
        auto* p = o->addComponent<Patrol>();
        p->PatrolPositions = std::move(positions);
        p->StoppingDistance = stopping;
        p->PatrolHoldTime = 0.5f;
        o->setActive(true);
        return p;
    }
};

TEST_F(PatrolTest, ItHoldsAtEachPositionAndWrapsRound) {
    start("/Hunter");
    Patrol* p = patroller({{15, 0, -6}, {19, 0, -6}, {19, 0, -10}}, 0.0f);
    std::vector<int> order;
    for (int i = 0; i < 60 * 16; ++i) {
        frame();
        // Notes an index only when it differs from the last one, so many frames at one position
        // make a single entry.
        if (order.empty() || order.back() != p->positionIndex()) order.push_back(p->positionIndex());
    }
    // Five entries are needed to see the wrap: with three positions the order has to be 0, 1, 2,
    // 0, 1, which is i % 3 for each entry.
    ASSERT_GE(order.size(), 5u);
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], static_cast<int>(i % 3));
    auto& agent = *p->object().getComponent<rf::NavAgent>();
    EXPECT_FLOAT_EQ(agent.speed, 5.0f);
    EXPECT_FLOAT_EQ(agent.acceleration, 10.0f);
}

// With a stopping distance of 0.1 the arrival is not recognised: the index stays at 0 and moving()
// stays true, although 6 s are ample for the 4 m to the first position. moving() thus reports the
// patrol's state, not actual motion.
TEST_F(PatrolTest, AStoppingDistanceAtTheThresholdStopsItAtItsFirstDestination) {
    start("/Hunter");
    Patrol* p = patroller({{15, 0, -6}, {19, 0, -6}}, 0.1f);
    run(6.0f);
    EXPECT_EQ(p->positionIndex(), 0);
    EXPECT_TRUE(p->moving());
}

TEST_F(PatrolTest, WithOnePositionItHoldsRetargetsAndHoldsAgain) {
    start("/Hunter");
    Patrol* p = patroller({{15, 0, -6}}, 0.0f);
    int holds = 0;
    bool was = p->moving();
    for (int i = 0; i < 60 * 6; ++i) {
        frame();
        // Counts the changes from moving to holding, not the frames spent holding. At least three
        // of them show that the patroller sets out again after each hold, even though its next
        // position is the one it already stands on.
        if (was && !p->moving()) ++holds;
        was = p->moving();
        EXPECT_EQ(p->positionIndex(), 0);
    }
    EXPECT_GE(holds, 3);
}

TEST_F(PatrolTest, WithoutANavAgentOrPositionsTheObjectIsRemoved) {
    start("/Hunter");
    // The returned pointer is ignored, because the component goes away together with its object.
    patroller({{15, 0, -6}}, 0.0f, false);
    frame();
    EXPECT_EQ(at("/Walker"), nullptr);
    // The same name can be used again since the first Walker is gone by now. This one has an agent
    // but no positions, so each of the two reasons is logged exactly once.
    patroller({}, 0.0f);
    frame();
    EXPECT_EQ(at("/Walker"), nullptr);
    EXPECT_EQ(logCount("Patrol: /Walker has no NavAgent"), 1);
    EXPECT_EQ(logCount("Patrol: /Walker has no PatrolPositions"), 1);
}

}  // namespace
}  // namespace enemy_test
