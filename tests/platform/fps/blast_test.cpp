// Blasts, grenades, explosive props and body removal.

#include <initializer_list>
#include <vector>

#include "fps_test_util.hpp"

namespace rf::test {
namespace {

// Gives each blast test a world with ground, which is itself a collider and therefore counts in
// BlastOutcome::colliders.
class BlastTest : public FpsTest {
protected:
    BlastTest() { ground(); }
    // Sets only the centre, radius, damage and source. Everything else keeps the defaults of
    // Blast, so a test that needs a push or a blast harmless to the player changes the returned
    // value.
    Blast blastAt(const Vec3& centre, float radius, float damage, SceneObject* source = nullptr) {
        Blast b;
        b.centre = centre;
        b.radius = radius;
        b.damage = damage;
        b.source = Ref<SceneObject>(source);
        return b;
    }
    // A ragdoll root with one small box bone, a body, at each x, and its BodyRemoval.
    std::vector<RigidBody*> ragdollBones(std::initializer_list<float> xs, BodyRemoval*& removal) {
        // The root sits at the origin, so a bone's position is the same in world space and
        // relative to its parent. No joint is added between the bones: each falls and rests by
        // itself.
        SceneObject* ragdoll = object("Ragdoll", {0, 0, 0});
        std::vector<RigidBody*> bones;
        for (float x : xs) {
            SceneObject* bone = box("Bone", {x, 0.4f, 0}, {0.3f, 0.3f, 0.3f});
            bones.push_back(bone->addComponent<RigidBody>());
            bone->transform().setParent(&ragdoll->transform());
        }
        removal = ragdoll->addComponent<BodyRemoval>();
        return bones;
    }
};

TEST_F(BlastTest, EveryColliderInReachIsDamagedOnceAndVehiclesOncePerBlast) {
    SceneObject* source = box("Mine", {0, 0.1f, 0}, {0.3f, 0.2f, 0.3f});
    source->addComponent<TestReceiver>();  // its own colliders are never hit
    // An enemy whose two hit volumes are both in reach, and one out of reach.
    SceneObject* enemy = object("Enemy", {2, 0, 0});
    TestReceiver* chest = receiver("Chest", {2, 0, 0});
    TestReceiver* head = receiver("HeadVolume", {2, 1, 0});
    TestReceiver* far = receiver("Far", {9, 0, 0});
    chest->object().transform().setParent(&enemy->transform());
    head->object().transform().setParent(&enemy->transform());
    TestReceiver* otherLayer = receiver("Crate", {0, 0, 2}, 4);
    // A vehicle made of two colliders.
    SceneObject* vehicle = object("Truck", {-2, 0, 0});
    auto* truck = vehicle->addComponent<TestVehicle>();
    truck->journal = &journal;
    box("Cab", {-2, 1, 0}, {1, 1, 1})->transform().setParent(&vehicle->transform());
    box("Bed", {-2, 1, 1.2f}, {1, 1, 1})->transform().setParent(&vehicle->transform());
    frames(2);

    const BlastOutcome out = detonate(world, blastAt({0, 0.5f, 0}, 5, 80, source));
    EXPECT_EQ(chest->calls.size(), 1u);
    EXPECT_EQ(head->calls.size(), 1u);
    EXPECT_EQ(otherLayer->calls.size(), 1u) << "blasts reach every layer";
    EXPECT_TRUE(far->calls.empty());
    EXPECT_TRUE(source->getComponent<TestReceiver>()->calls.empty());
    EXPECT_EQ(truck->calls, std::vector<float>{80});
    // Chest, head and crate make three. The mine is skipped as the source, and the receiver at x =
    // 9 lies outside the radius of 5.
    EXPECT_EQ(out.receivers, 3);
    // Cab and bed are two colliders of one truck, which is damaged once, with the full 80.
    EXPECT_EQ(out.vehicles, 1);
    const TestReceiver::Call& call = chest->calls[0];
    // Receivers get the whole damage whatever their distance, unlike the player, whose damage
    // falls off. The direction is zero and the position is the blast's centre, not that of the
    // collider hit.
    EXPECT_FLOAT_EQ(call.damage, 80);
    EXPECT_EQ(call.dir, Vec3(0.0f));
    EXPECT_EQ(call.pos, Vec3(0, 0.5f, 0));
    EXPECT_EQ(call.attacker.get(), source);
    EXPECT_FALSE(call.isPlayer);
    EXPECT_TRUE(call.isExplosion);
}

TEST_F(BlastTest, ThePlayerTakesLessTheFartherItStands) {
    struct Case {
        float distance;  // of the blast from the player's chest
        float hitPoints;
    };
    // Damage falls in a straight line to zero at the radius: at 2.5 of 5 half of the 100 is dealt,
    // leaving 50, and at 4 a fifth is dealt, leaving 80. At 6 the player is out of reach.
    for (const Case c : {Case{0, 0}, Case{2.5f, 50}, Case{4, 80}, Case{6, 100}}) {
        SCOPED_TRACE(c.distance);
        PlayerRig p = makePlayer({0, 0, 0}, {});
        frames(2);
        // With the blast at chest height, c.distance is the whole distance, and the first row has
        // the centre right on the player.
        const float chest = (0 + 1.65f) / 2;
        const BlastOutcome out = detonate(world, blastAt({c.distance, chest, 0}, 5, 100));
        EXPECT_NEAR(p.player->hitPoints, c.hitPoints, 0.5f);
        EXPECT_EQ(out.player, c.distance < 5);
        // Each row needs a player with full hit points. The old one is destroyed and a frame run
        // before the next is made.
        world.destroy(&p.object());
        frames(1);
    }
    Blast harmless = blastAt({0, 1, 0}, 5, 100);
    // The same damage this close would take most of the player's hit points; with the flag off it
    // takes none.
    harmless.hurtsPlayer = false;
    PlayerRig p = makePlayer({0, 0, 0}, {});
    frames(2);
    detonate(world, harmless);
    EXPECT_FLOAT_EQ(p.player->hitPoints, 100);
}

TEST_F(BlastTest, BodiesArePushedAwayOnce) {
    SceneObject* crate = box("Crate", {2, 0.5f, 0}, {1, 1, 1});
    crate->addComponent<SphereCollider>()->radius = 0.5f;  // two colliders, one body
    auto* body = crate->addComponent<RigidBody>();
    frames(2);
    Blast b = blastAt({0, 0.5f, 0}, 5, 10);
    b.force = 10;
    const BlastOutcome out = detonate(world, b);
    EXPECT_EQ(out.colliders, 3) << "the ground and the crate's two";
    // The push is counted per body: the crate's two colliders must not double it.
    EXPECT_EQ(out.bodies, 1);
    frames(2);
    // The crate stands on the positive x side of the blast, so being pushed away means a positive
    // x velocity.
    EXPECT_GT(body->velocity().x, 1.0f);
}

TEST_F(BlastTest, PropsChainOneAfterTheOther) {
    SceneObject* near = box("Barrel", {2, 0.5f, 0}, {0.6f, 1, 0.6f});
    auto* first = near->addComponent<ExplosiveProp>();
    first->hitPoints = 30;
    // The first blast reaches 3 m from x = 0, enough for the barrel at 2 but not for the receiver
    // at 5. The barrel's own blast reaches 4 m from x = 2, that is to x = 6.
    first->blastRadius = 4;
    first->chainDelay = 0.2f;
    TestReceiver* beyond = receiver("Beyond", {5, 0, 0});  // out of the first blast, in the barrel's
    frames(2);
    detonate(world, blastAt({0, 0.5f, 0}, 3, 50));
    EXPECT_TRUE(first->triggered());
    // 50 damage exceeds the barrel's 30 hit points, but being triggered only starts chainDelay;
    // the blast follows 0.2 s later.
    EXPECT_FALSE(first->exploded());
    EXPECT_TRUE(beyond->calls.empty());
    seconds(0.25f);
    EXPECT_EQ(beyond->calls.size(), 1u);
    // The barrel no longer exists here, so the recorded name is compared rather than a reference
    // to the object.
    EXPECT_EQ(beyond->calls[0].attackerName, "Barrel");
    EXPECT_EQ(world.find("/Barrel"), nullptr) << "the barrel is gone";
}

TEST_F(BlastTest, APropTakesDamageUntilItGoesOff) {
    auto* prop = box("Tank", {0, 0.5f, 0}, {1, 1, 1})->addComponent<ExplosiveProp>();
    prop->hitPoints = 30;
    // Even with no delay the prop does not explode inside the damage call, so it can still be used
    // until the next frame.
    prop->chainDelay = 0;
    prop->ApplyDamage(20);
    EXPECT_FALSE(prop->triggered());
    // The first 20 damage leave 10 hit points, and these 15 use them up. This hit goes through the
    // message name instead of a direct call, so both routes are covered.
    world.sendToObject(prop->object(), "ApplyDamage", Value{15.0f});
    EXPECT_TRUE(prop->triggered());
    prop->applyDamage(-4);
    EXPECT_EQ(logLines("refused"), 1);
    // The reference turns false when the component is destroyed. The raw pointer prop must not be
    // used after the next frame.
    Ref<ExplosiveProp> tank(prop);
    frames(1);
    EXPECT_FALSE(tank) << "blown up at the next delayed-call phase";
}

TEST_F(BlastTest, ABadRadiusReachesNothingWithALine) {
    TestReceiver* r = receiver("Near", {1, 0, 0});
    frames(2);
    // NaN needs a row of its own because comparisons such as radius <= 0 are false for it. Each of
    // the three values is refused with its own line, hence the count of 3 below.
    for (float radius : {0.0f, -2.0f, std::nanf("")}) {
        SCOPED_TRACE(radius);
        const BlastOutcome out = detonate(world, blastAt({0, 0.5f, 0}, radius, 10));
        EXPECT_EQ(out.colliders, 0);
    }
    EXPECT_TRUE(r->calls.empty());
    EXPECT_EQ(logLines("blast refused"), 3);
}

class GrenadeTest : public BlastTest {
protected:
    GrenadeTest() {
        rig = makePlayer({0, 0, 0});
        thrower = rig.object().addComponent<GrenadeThrower>();
        // Notes the weapon's state at the moment of the throw, which a test could not see
        // afterwards, once the weapon is on its way up again.
        fps.hooks.onGrenadeThrown = [this](GrenadeThrower& t) {
            journal.push_back("thrown " + std::to_string(t.thrown()) + " weapon " +
                              std::string(rig.holder->state() == WeaponState::Lowered ? "lowered" : "up"));
        };
        frames(2);
    }
    PlayerRig rig;
    GrenadeThrower* thrower = nullptr;
};

TEST_F(GrenadeTest, HoldingTheGrenadeControlLowersTheWeaponThrowsAndRaisesIt) {
    rig.input().grenadeHold = true;
    // One frame of holding is enough: the control is released at once and the whole sequence still
    // runs to its end.
    frames(1);
    rig.input().grenadeHold = false;
    EXPECT_TRUE(thrower->throwing());
    EXPECT_EQ(rig.holder->state(), WeaponState::Holstering);
    seconds(0.4f);
    EXPECT_EQ(rig.holder->state(), WeaponState::Lowered);
    seconds(0.3f);
    EXPECT_EQ(journal, Journal{"thrown 1 weapon lowered"}) << "the hook runs after the release";
    seconds(1.0f);
    EXPECT_FALSE(thrower->throwing());
    EXPECT_EQ(rig.holder->state(), WeaponState::Ready);
    EXPECT_EQ(thrower->thrown(), 1);
}

TEST_F(GrenadeTest, KeepingItHeldThrowsAgainAfterEachThrow) {
    rig.input().grenadeHold = true;
    // Long enough for more than one full throw. Only a lower bound is checked, so the test does
    // not depend on the exact length of the sequence.
    seconds(4.0f);
    rig.input().grenadeHold = false;
    EXPECT_GE(thrower->thrown(), 2);
    // The hook adds one journal line per throw, so the two counts must agree.
    EXPECT_EQ(static_cast<int>(journal.size()), thrower->thrown());
}

TEST_F(GrenadeTest, AThrownGrenadeFliesAheadAndBlowsUpAtTheEndOfItsFuse) {
    // Parked far from the flight path, and moved beside the grenade just before the fuse ends.
    TestReceiver* near = receiver("Near", {20, 0, 20});
    ASSERT_TRUE(thrower->ThrowNow());
    SceneObject* g = thrower->lastGrenade().get();
    ASSERT_NE(g, nullptr);
    auto* grenade = g->getComponent<Grenade>();
    ASSERT_NE(grenade, nullptr);
    // The grenade starts close to its thrower and would otherwise bump into the player's own
    // collider.
    EXPECT_TRUE(physics.collisionIgnored(*g->getComponent<Collider>(), *rig.object().getComponent<Collider>()));
    // Stops 0.2 s short of the fuse. The 0.3 s further down carry it past the end.
    seconds(grenade->fuseTime - 0.2f);
    EXPECT_GT(g->transform().position().z, 4.0f) << "thrown along the view";
    // Whatever lies next to the grenade when the fuse ends is caught in the blast.
    near->object().transform().setPosition(g->transform().position() + Vec3(1, 0, 0));
    EXPECT_TRUE(near->calls.empty());
    seconds(0.3f);
    ASSERT_EQ(near->calls.size(), 1u);
    EXPECT_TRUE(near->calls[0].isExplosion);
    EXPECT_EQ(near->calls[0].attackerName, "Grenade");
    // Asked through the thrower's reference, because g and grenade point at destroyed objects by
    // now.
    EXPECT_FALSE(thrower->lastGrenade()) << "the grenade is gone";
}

TEST_F(GrenadeTest, TheGrenadeTemplateIsThrownWhenSet) {
    thrower->grenade = SpawnTemplate("Fps/Grenade", &world.content());
    ASSERT_TRUE(thrower->ThrowNow());
    SceneObject* g = thrower->lastGrenade().get();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->name(), "Grenade");
    EXPECT_EQ(g->getComponent<Grenade>()->thrower.get(), &rig.object());
    // The player faces along z, so the throw shows up as speed on that axis.
    EXPECT_GT(g->getComponent<RigidBody>()->velocity().z, 10.0f);
}

TEST_F(GrenadeTest, ADeadPlayerThrowsNothing) {
    rig.player->Die();
    // Both routes are tried: the direct call, and the control held for 30 frames.
    EXPECT_FALSE(thrower->ThrowNow());
    rig.input().grenadeHold = true;
    frames(30);
    EXPECT_EQ(thrower->thrown(), 0);
    EXPECT_TRUE(journal.empty());
}

TEST_F(BlastTest, BodyRemovalTakesTheRagdollAwayAfterItsStayTime) {
    SceneObject* ragdoll = object("Ragdoll", {0, 0, 0});
    SceneObject* bone = box("Bone", {0, 0.3f, 0}, {0.3f, 0.3f, 0.3f});
    bone->addComponent<RigidBody>();
    bone->transform().setParent(&ragdoll->transform());
    auto* removal = ragdoll->addComponent<BodyRemoval>();
    removal->sinkTime = 1;
    removal->enableRemoval(2);
    // The body stays for 2 s and then sinks for 1 s. The checks fall at 1.9 s, before sinking; at
    // 2.4 s, during it; and at 3.4 s, when the ragdoll is destroyed.
    seconds(1.9f);
    EXPECT_FALSE(removal->sinking());
    seconds(0.5f);
    EXPECT_TRUE(removal->sinking());
    // A kinematic body is no longer moved by gravity or contacts, so the ground cannot hold the
    // bone up while its root sinks.
    EXPECT_TRUE(bone->getComponent<RigidBody>()->isKinematic);
    EXPECT_LT(ragdoll->transform().position().y, 0.0f);
    seconds(1.0f);
    EXPECT_EQ(world.find("/Ragdoll"), nullptr);
}

TEST_F(BlastTest, ADisabledBodyRemovalKeepsTheBodyAndEnablingRestartsTheCount) {
    SceneObject* ragdoll = object("Ragdoll", {0, 0, 0});
    auto* removal = ragdoll->addComponent<BodyRemoval>();
    // Without a sink time the body is removed as soon as its stay time is over.
    removal->sinkTime = 0;
    removal->bodyStayTime = 1;
    seconds(0.5f);
    removal->DisableRemoval();
    seconds(3);
    ASSERT_NE(world.find("/Ragdoll"), nullptr);
    removal->setEnabled(true);
    removal->bodyStayTime = 2;  // set after enabling still counts
    // 1.5 s is more than the old stay time of 1 s, so the body's survival proves that the new
    // value counts. At 2.1 s the new stay time has passed as well.
    seconds(1.5f);
    ASSERT_NE(world.find("/Ragdoll"), nullptr);
    seconds(0.6f);
    EXPECT_EQ(world.find("/Ragdoll"), nullptr);
}

// A ragdoll of two loose bones dropped onto the ground.
struct SettleCase {
    const char* name;
    bool sleepWhenSettled;
    bool asleepSoon;  // asleep 1.2 s after the drop, long before Bullet's own two calm seconds
};

// The test framework finds this by argument-dependent lookup and prints the row's name instead of
// its raw bytes.
void PrintTo(const SettleCase& c, std::ostream* os) { *os << c.name; }

class BodyRemovalSettle : public BlastTest, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(BodyRemovalSettle, ARestingRagdollSleepsAndABlastStillThrowsIt) {
    BodyRemoval* removal = nullptr;
    std::vector<RigidBody*> bones = ragdollBones({0.0f, 0.6f}, removal);
    removal->sleepWhenSettled = GetParam().sleepWhenSettled;
    // Far longer than the test, so the bones are not removed while their sleep is being checked.
    removal->enableRemoval(30);
    seconds(1.2f);
    for (RigidBody* b : bones) EXPECT_EQ(b->isSleeping(), GetParam().asleepSoon);
    // Asleep or not, a blast wakes the bones and throws them.
    const Vec3 before = bones[0]->object().transform().position();
    // The force is centred at x = -1, so it pushes the bones towards positive x, which the last
    // check measures. It is applied to the body itself, not through detonate().
    bones[0]->addExplosionForce(40, {-1, 0, 0}, 5);
    frames(10);
    EXPECT_FALSE(bones[0]->isSleeping());
    EXPECT_GT(bones[0]->object().transform().position().x, before.x + 0.05f);
}

// The last argument turns each row's name into part of the test's name, so the names must be
// unique and contain no spaces.
INSTANTIATE_TEST_SUITE_P(Removal, BodyRemovalSettle,
                         ::testing::Values(SettleCase{"sleeps_when_settled", true, true},
                                           SettleCase{"left_to_bullet", false, false}),
                         [](const ::testing::TestParamInfo<SettleCase>& info) { return std::string(info.param.name); });

// The parts rest one by one: a part still pushed about keeps only itself awake.
TEST_F(BlastTest, ARestingPartSleepsWhileAnotherPartOfTheRagdollStillMoves) {
    BodyRemoval* removal = nullptr;
    std::vector<RigidBody*> bones = ragdollBones({0.0f, 3.0f}, removal);
    // sleepWhenSettled is not set here, so the test relies on BodyRemoval having it on by default.
    removal->enableRemoval(30);
    // The second bone is kept sliding; the first one lies still.
    for (int i = 0; i < 72; ++i) {
        // Only the sideways speed is forced. The vertical speed is passed back unchanged, so
        // gravity and the ground still act on the bone.
        bones[1]->setVelocity({1.0f, bones[1]->velocity().y, 0.0f});
        frames(1);
    }
    EXPECT_TRUE(bones[0]->isSleeping());
    EXPECT_FALSE(bones[1]->isSleeping());
    // Once it stops being pushed, it comes to rest and sleeps too.
    seconds(1.5f);
    EXPECT_TRUE(bones[1]->isSleeping());
}

TEST_F(BlastTest, RemoveAfterNeverPutsBodiesToSleep) {
    SceneObject* debris = box("Debris", {0, 0.4f, 0}, {0.3f, 0.3f, 0.3f});
    debris->addComponent<RigidBody>();
    removeAfter(*debris, 30);
    // removeAfter adds the BodyRemoval itself and turns off the sleeping that a directly added one
    // has by default.
    EXPECT_FALSE(debris->getComponent<BodyRemoval>()->sleepWhenSettled);
}

}  // namespace
}  // namespace rf::test
