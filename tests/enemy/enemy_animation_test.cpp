// The animation driver: every hub event to its parameter, the crouch and hit rules, "Forwards"
// following the agent's real velocity, hashes computed once, an enemy without a controller.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "enemy/enemy_animation.hpp"
#include "enemy/enemy_controller.hpp"
#include "enemy/enemy_master.hpp"
#include "enemy_fixture.hpp"
#include "platform/animation/animation.hpp"
#include "platform/navigation/navigation.hpp"

namespace enemy_test {
namespace {

// A snapshot of every parameter the soldier's controller declares.
struct Params {
    // Triggers are kept as counts and not as flags, so a trigger fired twice by one event would
    // also be noticed. The defaulted comparison covers every member, which lets one equality check
    // prove that nothing else changed; floats are compared exactly.
    float forwards, horizontal;
    bool crouching, engaging, fire, sprinting;
    int reloading, rocketFire, hit1, hit2, hit3, hitWhileCrouch;
    bool operator==(const Params&) const = default;
};

// The values fill Params by position, so their order must follow the declaration. Swapping two of
// the same type would compile and mix up the parameters.
Params read(const rf::AnimParams& a) {
    return {a.getFloat("Forwards"), a.getFloat("Horizontal"), a.getBool("Crouching"), a.getBool("Engaging"),
            a.getBool("Fire"), a.getBool("Sprinting"), a.triggerCount("Reloading"), a.triggerCount("RocketFire"),
            a.triggerCount("Hit1"), a.triggerCount("Hit2"), a.triggerCount("Hit3"), a.triggerCount("hitWhileCrouch")};
}

// One hub event with its expected effect: raise sends the event to the hub, and change applies the
// same effect to a snapshot taken beforehand. An empty change states that the event leaves the
// parameters alone.
struct EventCase {
    const char* name;
    std::function<void(Enemy_Master&)> raise;
    std::function<void(Params&)> change;  // what the event changes in the snapshot
};

class EnemyAnimationTest : public EnemyTest {
protected:
    // The controller is stopped because a patrolling soldier raises walking events by itself,
    // which would rewrite "Forwards" and clear "Crouching" between a test's own events.
    void SetUp() override {
        load("EnemyRoutes");
        frame();
        rf::SceneObject* s = at("/Soldiers/LoopNone");
        s->getComponent<Enemy_Controller>()->Stop();
        hub = s->getComponent<Enemy_Master>();
        anim = s->getComponent<rf::AnimParams>();
        driver = s->getComponent<Enemy_Animation>();
        // Start from a known state that each event can move away from.
        anim->setFloat("Forwards", 2.0f);
        anim->setFloat("Horizontal", 0.5f);
        anim->setBool("Engaging", false);
    }
    Enemy_Master* hub = nullptr;
    rf::AnimParams* anim = nullptr;
    Enemy_Animation* driver = nullptr;
};

TEST_F(EnemyAnimationTest, EveryEventWritesItsParameterAndNothingElse) {
    const std::vector<EventCase> cases = {
        {"Walking (standing still)", [](Enemy_Master& h) { h.CallEventEnemyWalking(); },
         [](Params& p) { p.forwards = 0.0f; p.crouching = false; }},
        {"Idle", [](Enemy_Master& h) { h.CallEventEnemyIdle(); }, [](Params& p) { p.forwards = 0; p.horizontal = 0; }},
        {"ReachedNavTarget", [](Enemy_Master& h) { h.CallEventEnemyReachedNavTarget(); },
         [](Params& p) { p.forwards = 0; p.horizontal = 0; }},
        {"Fire true", [](Enemy_Master& h) { h.CallEventEnemyFire(true); }, [](Params& p) { p.fire = true; }},
        {"RocketLauncher", [](Enemy_Master& h) { h.CallEventEnemyRocketLauncher(); }, [](Params& p) { ++p.rocketFire; }},
        {"Crouching true", [](Enemy_Master& h) { h.CallEventEnemyCrouching(true); }, [](Params& p) { p.crouching = true; }},
        {"Engage", [](Enemy_Master& h) { h.CallEventEnemyEngage(); }, [](Params& p) { p.engaging = true; }},
        {"Reload", [](Enemy_Master& h) { h.CallEventEnemyReload(); }, [](Params& p) { ++p.reloading; }},
        {"Hit Hit2", [](Enemy_Master& h) { h.CallEventEnemyHit("Hit2"); }, [](Params& p) { ++p.hit2; }},
        {"Hit Hit3", [](Enemy_Master& h) { h.CallEventEnemyHit("Hit3"); }, [](Params& p) { ++p.hit3; }},
        {"Running", [](Enemy_Master& h) { h.CallEventEnemyRunning(); }, [](Params&) {}},
        {"Attack", [](Enemy_Master& h) { h.CallEventEnemyAttack(); }, [](Params&) {}},
        {"DeductHealth", [](Enemy_Master& h) { h.CallEventEnemyDeductHealth(10.0f); }, [](Params&) {}},
        {"Die", [](Enemy_Master& h) { h.CallEventEnemyDie(); }, [](Params&) {}},
        {"LostTarget", [](Enemy_Master& h) { h.CallEventEnemyLostTarget(); }, [](Params&) {}},
    };
    // The cases share one soldier, so floats and bools are reset each time round. Without the
    // reset, the crouch left by "Crouching true" would turn the later hits into crouched
    // reactions.
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        anim->setFloat("Forwards", 2.0f);
        anim->setFloat("Horizontal", 0.5f);
        anim->setBool("Crouching", false);
        anim->setBool("Engaging", false);
        anim->setBool("Fire", false);
        // The snapshot is taken after the reset and includes the trigger counts so far. These are
        // not reset, so a trigger case expects one more than before and not an absolute 1.
        Params want = read(*anim);
        c.change(want);
        c.raise(*hub);
        EXPECT_EQ(read(*anim), want);
    }
}

// Both bools are raised first, since clearing one that is already false would prove nothing.
TEST_F(EnemyAnimationTest, DisengageAndFireFalseClearTheirBools) {
    hub->CallEventEnemyEngage();
    hub->CallEventEnemyFire(true);
    hub->CallEventSetDisengage();
    hub->CallEventEnemyFire(false);
    EXPECT_FALSE(anim->getBool("Engaging"));
    EXPECT_FALSE(anim->getBool("Fire"));
}

TEST_F(EnemyAnimationTest, AHitWhileCrouchingAlwaysPlaysTheCrouchedReaction) {
    hub->CallEventEnemyCrouching(true);
    // The name passed with the hit is ignored while crouching: three different names add up to
    // three crouched triggers and no standing ones.
    for (const char* hit : {"Hit1", "Hit2", "Hit3"}) hub->CallEventEnemyHit(hit);
    EXPECT_EQ(anim->triggerCount("hitWhileCrouch"), 3);
    EXPECT_EQ(anim->triggerCount("Hit1") + anim->triggerCount("Hit2") + anim->triggerCount("Hit3"), 0);
    hub->CallEventEnemyWalking();  // walking cancels the crouch
    EXPECT_FALSE(anim->getBool("Crouching"));
    hub->CallEventEnemyHit("Hit1");
    EXPECT_EQ(anim->triggerCount("Hit1"), 1);
    EXPECT_EQ(anim->triggerCount("hitWhileCrouch"), 3);
}

// This object has no Enemy_Master, so no event can reach the driver; the hashes must come from the
// component's creation.
TEST_F(EnemyAnimationTest, HashesAreReadyFromCreationBeforeAnyEvent) {
    rf::SceneObject* o = world().createObject("Fresh");
    o->addComponent<rf::AnimParams>();
    auto* fresh = o->addComponent<Enemy_Animation>();
    EXPECT_TRUE(fresh->hashesSet());
    EXPECT_TRUE(driver->hashesSet());
}

TEST_F(EnemyAnimationTest, SprintingIsWrittenOnlyWhenTheControllerDeclaresIt) {
    driver->StartSprinting();
    EXPECT_TRUE(driver->isSprinting());
    EXPECT_TRUE(anim->getBool("Sprinting"));
    driver->StopSprinting();
    EXPECT_FALSE(anim->getBool("Sprinting"));
    // A controller without it: the flag still follows, the controller hears nothing.
    rf::SceneObject* o = world().createObject("Plain");
    // No parameters are declared on this object's AnimParams, unlike the soldier's. The driver's
    // flag and the controller's bool are therefore separate things to check, and the log must not
    // mention the parameter's name.
    o->addComponent<Enemy_Master>();
    o->addComponent<rf::AnimParams>();
    auto* plain = o->addComponent<Enemy_Animation>();
    plain->StartSprinting();
    EXPECT_TRUE(plain->isSprinting());
    EXPECT_EQ(logCount("Sprinting"), 0);
}

TEST_F(EnemyAnimationTest, AnEnemyWithoutAnAnimationControllerIgnoresEveryEvent) {
    // The object has a hub and an agent but no AnimParams, so the events arrive while the driver
    // has nothing to write to. Reaching the end of the calls is part of the test.
    rf::SceneObject* o = world().createObject("NoAnimator");
    auto* h = o->addComponent<Enemy_Master>();
    o->addComponent<rf::NavAgent>();
    auto* a = o->addComponent<Enemy_Animation>();
    h->CallEventEnemyWalking();
    h->CallEventEnemyCrouching(true);
    h->CallEventSetDisengage();
    h->CallEventEnemyEngage();
    h->CallEventEnemyHit("Hit1");
    h->CallEventEnemyFire(true);
    h->CallEventEnemyReload();
    h->CallEventEnemyRocketLauncher();
    h->CallEventEnemyIdle();
    EXPECT_TRUE(a->hashesSet());
    // Here anim is still the soldier's, with "Engaging" set to false in SetUp. The engage event
    // above went to another hub, so a true here would mean that the driver had written to the
    // wrong object.
    EXPECT_TRUE(anim->getBool("Engaging") == false) << "the soldier's own controller is not touched";
}

// The patrol of loop type AI raises the walking event every frame: "Forwards" is the agent's
// real speed, 0 while it stands at a waypoint.
TEST_F(EnemyAnimationTest, ForwardsFollowsTheAgentsRealVelocity) {
    rf::SceneObject* s = at("/Soldiers/LoopAI");
    auto& a = *s->getComponent<rf::AnimParams>();
    auto& agent = *s->getComponent<rf::NavAgent>();
    auto& c = *s->getComponent<Enemy_Controller>();
    // The two tallies keep the comparison in the loop from passing on an agent that never moved or
    // never paused, where both sides would stay the same throughout.
    float fastest = 0.0f;
    int standing = 0;
    // 720 frames, or 12 s at 60 frames a second, give the patrol time both to walk and to pause.
    for (int i = 0; i < 12 * 60; ++i) {
        // The controller ticks before the agent moves in a frame: it reads the speed the agent
        // had at the start of the frame.
        const float before = glm::length(agent.velocity());
        frame();
        ASSERT_NEAR(a.getFloat("Forwards"), before, 1e-4f) << "frame " << i;
        fastest = std::max(fastest, a.getFloat("Forwards"));
        // The bool adds 1 for a frame in which the controller waits and "Forwards" is exactly 0.
        // Frames in which the agent is still braking do not count.
        standing += c.waiting && a.getFloat("Forwards") == 0.0f;
    }
    EXPECT_GT(fastest, 3.0f) << "it walks at up to 6 m/s";
    EXPECT_GT(standing, 20) << "and stands still while paused";
}

}  // namespace
}  // namespace enemy_test
