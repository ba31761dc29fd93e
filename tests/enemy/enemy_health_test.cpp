// Hits, the health bar, death into a thrown ragdoll and the death report, on the gameplay test
// level whose wave 0 holds two real soldiers; the navigation pause and the ragdoll activator.

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "enemy/enemy_controller.hpp"
#include "enemy/enemy_damage_handler.hpp"
#include "enemy/enemy_health.hpp"
#include "enemy/enemy_master.hpp"
#include "enemy/enemy_nav_pause.hpp"
#include "enemy/enemy_ragdoll_activation.hpp"
#include "enemy/enemy_animation.hpp"
#include "enemy_fixture.hpp"
#include "core/sequence.hpp"
#include "mission/in_game_controller.hpp"
#include "platform/animation/animation.hpp"
#include "platform/fps/fps.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/physics.hpp"
#include "platform/widgets/widgets.hpp"
#include "ui/in_game_ui_controller.hpp"

namespace enemy_test {
namespace {

// These paths serve for lookups and also as the text searched for in the log, where messages name
// an object by its full path.
const std::string kA = "/LevelsRoot/Level0/Wave0/SoldierA";
const std::string kB = "/LevelsRoot/Level0/Wave0/SoldierB";

class EnemyHealthTest : public EnemyTest {
protected:
    // Loads the level; `beforeBegin` runs before the scene's first tick (content changes).
    template <class F>
    void start(F&& beforeBegin) {
        // The order matters: the load leaves the scene live but not begun, the callback edits the
        // content, one frame lets the components begin, and only then is play started from the
        // menu, with a frame to take effect.
        load("GamePlay_Final_2");
        beforeBegin();
        frame();
        on<InGameUIController>("/Canvas").TAPTOPlay();
        frame();
    }
    void start() {
        start([] {});
    }
    Enemy_Health& health(const std::string& soldier) { return on<Enemy_Health>(soldier); }
    Enemy_DamageHandler& volume(const std::string& soldier, const std::string& part) {
        return on<Enemy_DamageHandler>(soldier + "/" + part);
    }
    // Deaths the mission controller has counted.
    int deaths() {
        // The level holds five enemies, two in wave 0 and three in wave 1, so one death leaves 4
        // and two leave 3.
        auto& c = on<InGameController>("/GameManager");
        return c.TotalEnmey - c.TotalEnemyLeft;
    }
    // A firearm shot from the player's eye at the volume's centre.
    void shoot(const std::string& soldier, const std::string& part, float damage, rf::Vec3 from = rf::Vec3(0.3f, 1.6f, 0)) {
        // The damage call is made directly, with no ray cast, so the hit reaches the named volume
        // whatever stands in between. The default start point lies 0.3 off the soldier's centre
        // line, which keeps the direction's x away from 0. That value picks another kind of throw,
        // as the test with a shot along z shows.
        Enemy_DamageHandler& v = volume(soldier, part);
        const rf::Vec3 dir = glm::normalize(v.transform().position() - from);
        v.ApplyDamage(damage, dir, from, rf::Ref<rf::SceneObject>(world().findWithTag("Player")), true, false);
    }
    std::vector<rf::RigidBody*> ragdollBodies(rf::SceneObject& ragdoll) {
        return ragdoll.getComponentsInChildren<rf::RigidBody>(true);
    }
    // The ragdolls lying in the scene, in hierarchy order.
    std::vector<rf::SceneObject*> ragdolls() {
        std::vector<rf::SceneObject*> out;
        // A ragdoll is recognised by its removal component. One whose removal is switched off is
        // still found, which the test for kept bodies needs.
        for (rf::BodyRemoval* r : world().findObjectsOfType<rf::BodyRemoval>()) out.push_back(&r->object());
        return out;
    }
};

struct VolumeCase {
    const char* part;
    float multiplier;
};

TEST_F(EnemyHealthTest, EachVolumeScalesTheDamageAndPlaysAHitReactionFromItsList) {
    start();
    const std::vector<VolumeCase> cases = {{"Head", 2.5f}, {"Spine", 1.0f}, {"Hips", 1.0f},
                                           {"LeftArm", 0.7f}, {"RightLeg", 0.8f}};
    auto& anim = on<rf::AnimParams>(kA);
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(c.part);
        // Refilled for each volume so that every expected value counts down from 100: the head
        // takes 10 * 2.5 and leaves 75.
        health(kA).enemyHealth = 100.0f;
        Enemy_DamageHandler& v = volume(kA, c.part);
        EXPECT_FLOAT_EQ(v.damageMultiplier, c.multiplier);
        // The reaction is drawn at random, so the three counters are added up and only the sum can
        // be predicted.
        const int before = anim.triggerCount("Hit1") + anim.triggerCount("Hit2") + anim.triggerCount("Hit3");
        shoot(kA, c.part, 10.0f);
        EXPECT_FLOAT_EQ(health(kA).enemyHealth, 100.0f - 10.0f * c.multiplier);
        EXPECT_TRUE(v.Hit == "Hit1" || v.Hit == "Hit2" || v.Hit == "Hit3") << v.Hit;
        const int after = anim.triggerCount("Hit1") + anim.triggerCount("Hit2") + anim.triggerCount("Hit3");
        EXPECT_EQ(after, before + 1) << "one reaction per hit";
        frame();
    }
    EXPECT_EQ(deaths(), 0);
}

TEST_F(EnemyHealthTest, HitReactionsAreDrawnFromTheWholeList) {
    start();
    Enemy_DamageHandler& v = volume(kA, "Spine");
    // Set here so that the test knows the full list it has to see drawn.
    v.Hits = {"Hit1", "Hit2", "Hit3"};
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        // Keeps the soldier alive through all 60 hits. The run's seed is fixed, so the draws are
        // the same every time.
        health(kA).enemyHealth = 100.0f;
        shoot(kA, "Spine", 1.0f);
        seen.insert(v.Hit);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Hit1", "Hit2", "Hit3"}));
}

TEST_F(EnemyHealthTest, DamageEqualToTheRemainingHealthKillsAndReportsOnceEvenWithMoreHitsThatFrame) {
    start();
    // The spine's multiplier is 1, so the 25 points of the shot bring the health to exactly 0, the
    // boundary of dying.
    health(kA).enemyHealth = 25.0f;
    // Copied before the shot, because the soldier and its bones are gone after the next frame.
    const rf::Vec3 headBefore = at(kA + "/Head")->transform().position();
    Enemy_Health& h = health(kA);
    // Both volumes are looked up before the killing shot and used after it, which holds only
    // within the same frame.
    Enemy_DamageHandler& head = volume(kA, "Head");
    Enemy_DamageHandler& leg = volume(kA, "LeftLeg");
    shoot(kA, "Spine", 25.0f);
    EXPECT_LE(h.enemyHealth, 0.0f);
    EXPECT_EQ(deaths(), 1);
    EXPECT_FALSE(h.displayHealth);
    // The dying enemy's volumes are still there until the end of the frame.
    head.ApplyDamage(40.0f, rf::Vec3(0, 0, 1), rf::Vec3(0), {}, true, false);
    leg.ApplyDamage(40.0f, rf::Vec3(0, 0, 1), rf::Vec3(0), {}, true, false);
    EXPECT_EQ(deaths(), 1) << "later hits of the same frame are ignored";
    EXPECT_EQ(on<InGameController>("/GameManager").TotalEnemyLeft, 4);

    frame();
    EXPECT_EQ(at(kA), nullptr) << "the enemy is destroyed at the end of the frame";
    const auto lying = ragdolls();
    ASSERT_EQ(lying.size(), 1u);
    rf::Transform* headT = lying[0]->transform().find("Head");
    ASSERT_NE(headT, nullptr);
    // The tolerance leaves room for the little the thrown body moves in the one frame since the
    // shot.
    EXPECT_LT(glm::length(headT->position() - headBefore), 0.2f) << "the pose is copied by names";
    auto& removal = *lying[0]->getComponent<rf::BodyRemoval>();
    EXPECT_TRUE(removal.enabled());
    EXPECT_FLOAT_EQ(removal.bodyStayTime, 15.0f);
    EXPECT_EQ(health(kB).enemyHealth, 100.0f) << "the other soldier is untouched";
}

TEST_F(EnemyHealthTest, KeptBodiesHaveTheirRemovalSwitchedOff) {
    // A setting of the soldier, which it passes on to the ragdoll it leaves behind.
    start([&] { health(kA).removeBody = false; });
    shoot(kA, "Spine", 200.0f);
    frame();
    const auto lying = ragdolls();
    ASSERT_EQ(lying.size(), 1u);
    EXPECT_FALSE(lying[0]->getComponent<rf::BodyRemoval>()->enabled());
}

TEST_F(EnemyHealthTest, AKillingShotThrowsTheBodyPartItHitsAlongTheShot) {
    start();
    const rf::Vec3 from(0.3f, 1.6f, 0.0f);
    // Worked out before the shot from the same two points that shoot() uses, so it equals the
    // direction the damage carries.
    const rf::Vec3 shot = glm::normalize(at(kA + "/Head")->transform().position() - from);
    shoot(kA, "Head", 500.0f, from);
    // The two log lines tell which way of throwing was taken: this one pushes the part that was
    // hit, the other throws the whole body.
    EXPECT_EQ(logCount("apply damage force to NPC ragdoll"), 1);
    EXPECT_EQ(logCount("else damage force to NPC ragdoll"), 0);
    // No frame has run since the shot, so the velocities below are those given by the throw,
    // without gravity or contacts mixed in.
    const auto lying = ragdolls();
    ASSERT_EQ(lying.size(), 1u);
    int moving = 0;
    for (rf::RigidBody* rb : ragdollBodies(*lying[0])) {
        if (glm::length(rb->velocity()) < 1e-4f) continue;
        ++moving;
        EXPECT_EQ(rb->object().name(), "Head");
        // A cosine of 0.99 allows about 8 degrees between the velocity and the shot.
        EXPECT_GT(glm::dot(glm::normalize(rb->velocity()), shot), 0.99f);
    }
    EXPECT_EQ(moving, 1);
}

TEST_F(EnemyHealthTest, AShotExactlyAlongZIsThrownLikeABlast) {
    start();
    // From straight behind the line of the spine: the direction's x is exactly 0.
    Enemy_DamageHandler& v = volume(kA, "Spine");
    const rf::Vec3 target = v.transform().position();
    // Sharing x and y with the target makes the line run along z alone.
    const rf::Vec3 from(target.x, target.y, 0.0f);
    // Compared exactly on purpose, since the case under test is an x of exactly 0 and not one
    // close to it.
    ASSERT_EQ(target.x, 0.0f);
    v.ApplyDamage(500.0f, rf::Vec3(0, 0, 1), from, {}, true, false);
    EXPECT_EQ(logCount("else damage force to NPC ragdoll"), 1);
    EXPECT_EQ(logCount("apply damage force to NPC ragdoll"), 0);
    const auto lying = ragdolls();
    ASSERT_EQ(lying.size(), 1u);
    // The point (0, 0, 10) is where the soldier stands. All parts are expected to fly in this one
    // direction, from the shot's origin to the body, and not each along its own line.
    const rf::Vec3 away = glm::normalize(rf::Vec3(0, 0, 10) - from);
    for (rf::RigidBody* rb : ragdollBodies(*lying[0])) {
        SCOPED_TRACE(rb->object().name());
        // Every part has to move here, unlike after an aimed shot. The check also keeps the
        // normalisation below from dividing by zero.
        ASSERT_GT(glm::length(rb->velocity()), 1e-3f);
        EXPECT_GT(glm::dot(glm::normalize(rb->velocity()), away), 0.99f);
    }
}

TEST_F(EnemyHealthTest, ABlastKillsAGroupThrowsEveryBodyAwayAndCountsEachDeathOnce) {
    start();
    rf::Blast blast;
    // The centre is 2 m from SoldierA at x = 0 and 4 m from SoldierB at x = 6, so with a radius of
    // 4 the second soldier stands right at the edge.
    blast.centre = rf::Vec3(2.0f, 0.8f, 10.0f);
    blast.radius = 4.0f;
    blast.damage = 40.0f;  // each volume takes it: three volumes kill
    blast.hurtsPlayer = false;
    const rf::BlastOutcome outcome = rf::detonate(world(), blast);
    EXPECT_GE(outcome.receivers, 6) << "several volumes of each soldier are inside";
    EXPECT_EQ(deaths(), 2);
    // One throw per soldier, although several volumes of each took the blast.
    EXPECT_EQ(logCount("else damage force to NPC ragdoll"), 2);
    const auto lying = ragdolls();
    ASSERT_EQ(lying.size(), 2u);
    for (rf::SceneObject* body : lying) {
        const rf::Vec3 p = body->transform().position();
        // Taken anew for each ragdoll, because the two soldiers stand on opposite sides of the
        // centre and fly apart.
        const rf::Vec3 away = glm::normalize(p - blast.centre);
        for (rf::RigidBody* rb : ragdollBodies(*body)) {
            ASSERT_GT(glm::length(rb->velocity()), 1e-3f);
            EXPECT_GT(glm::dot(glm::normalize(rb->velocity()), away), 0.99f);
        }
    }
    frame();
    EXPECT_EQ(on<InGameController>("/GameManager").TotalEnemyLeft, 3) << "wave 1's three are left";
}

TEST_F(EnemyHealthTest, TheBarFollowsTheLatestHitForOneAndAHalfSeconds) {
    start();
    Enemy_Health& h = health(kA);
    rf::SceneObject* panel = h.HealthBarPanel.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf()) << "hidden until hit";
    // The bar is a child of the canvas and not of the soldier.
    EXPECT_EQ(&panel->transform().parent()->object(), at("/Canvas"));
    shoot(kA, "Spine", 20.0f);
    frame();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FLOAT_EQ(h.HealthBar->fillAmount(), 0.8f);
    run(1.0f);
    shoot(kA, "Spine", 20.0f);
    // Checked before another frame runs, so the hit itself updates the fill: 100 - 20 - 20 leaves
    // 0.6 of the bar.
    EXPECT_FLOAT_EQ(h.HealthBar->fillAmount(), 0.6f);
    // Now 2.4 s after the first hit. Without a restart at the second one, the bar would have
    // vanished 1.5 s after the first.
    run(1.4f);
    EXPECT_TRUE(panel->activeSelf()) << "1.4 s after the second hit";
    run(0.2f);
    EXPECT_FALSE(panel->activeSelf()) << "1.6 s after the second hit";
    EXPECT_FALSE(h.displayHealth);
    // After a full countdown the field reads 1.5, so the next hit gets the whole time again.
    EXPECT_FLOAT_EQ(h.disalbeHealth, 1.5f);
}

TEST_F(EnemyHealthTest, TheBarFloatsAtTheCamerasScreenPointAboveTheEnemy) {
    start();
    Enemy_Health& h = health(kA);
    // A light hit, needed only to make the bar appear and be placed.
    shoot(kA, "Spine", 5.0f);
    frame();
    const rf::Camera* camera = rf::Camera::main(world());
    ASSERT_NE(camera, nullptr);
    const rf::Vec3 above = h.transform().position() + rf::Vec3(0, h.healthPanelOffset, 0);
    const rf::Vec3 screen = camera->worldToScreenPoint(above);
    auto* rect = h.HealthBarPanel->getComponent<rf::RectTransform>();
    ASSERT_NE(rect, nullptr);
    const rf::Rect onScreen = rect->frame().screen();
    // The point has to lie within the bar's rectangle. Its exact centre is not tested.
    EXPECT_TRUE(onScreen.contains(rf::Vec2(screen.x, screen.y)))
        << "bar at " << onScreen.x << "," << onScreen.y << " size " << onScreen.width << "x" << onScreen.height
        << ", point " << screen.x << "," << screen.y;
    // B stands 4 m to the side: its bar would sit elsewhere, so the test above can tell them apart.
    const rf::Vec3 other = camera->worldToScreenPoint(health(kB).transform().position() + rf::Vec3(0, 0.15f, 0));
    EXPECT_FALSE(onScreen.contains(rf::Vec2(other.x, other.y)));
}

TEST_F(EnemyHealthTest, WithoutARagdollTheEnemyStopsStaysAndIsReportedOnce) {
    // An empty template means there is nothing to spawn, so the soldier itself has to remain as
    // the body.
    start([&] { health(kA).deadReplacement = {}; });
    // Alerts the soldier first, so that it is in the middle of its combat behaviour when it dies
    // and there is something to stop.
    on<Enemy_Controller>(kA).GetAlert();
    frame();
    shoot(kA, "Spine", 300.0f);
    frame();
    ASSERT_NE(at(kA), nullptr) << "it stays in the scene";
    // The body stays in the scene, so its agent must be halted or it would go on walking.
    EXPECT_TRUE(on<rf::NavAgent>(kA).isStopped());
    for (const char* seq : {"Move", "NextWaypoint", "AgentMove", "AgentNextWaypoint", "ReachedEnd", "AgentAlertBeh",
                            "WaitInCover", "Wait", "AgentHideAndHide"})
        EXPECT_FALSE(world().sequences().isRunning(on<Enemy_Controller>(kA), seq)) << seq;
    EXPECT_EQ(deaths(), 1);
    shoot(kA, "Head", 300.0f);
    EXPECT_EQ(deaths(), 1) << "hits on the dead are ignored";
    health(kA).DestoryEnemyForTesting();
    // Only one soldier has died, but the count rises again, because this call reports a death
    // without looking at the state.
    EXPECT_EQ(deaths(), 2) << "the test kill does not ask whether it is dead";
}

TEST_F(EnemyHealthTest, AVolumeWithoutHitsStillPassesTheHitOnAndSaysSo) {
    start();
    volume(kA, "Head").Hits.clear();
    shoot(kA, "Head", 10.0f);
    shoot(kA, "Head", 10.0f);
    // Two head hits of 10 * 2.5 take 50 in all, so the missing reaction costs no damage.
    EXPECT_FLOAT_EQ(health(kA).enemyHealth, 50.0f);
    // Two hits but one line: the message is not repeated.
    EXPECT_EQ(logCount(kA + "/Head has no Hits"), 1);
}

TEST_F(EnemyHealthTest, AVolumeWithoutHealthDropsTheHitAndSaysSoWhileTheOthersWork) {
    start();
    volume(kA, "Head").EnemyHealth.reset();
    shoot(kA, "Head", 10.0f);
    shoot(kA, "Head", 10.0f);
    EXPECT_EQ(health(kA).enemyHealth, 100.0f);
    EXPECT_EQ(logCount(kA + "/Head has no EnemyHealth"), 1);
    shoot(kA, "Spine", 10.0f);
    EXPECT_EQ(health(kA).enemyHealth, 90.0f);
    shoot(kB, "Head", 10.0f);
    // The same volume on the other soldier still works and takes 10 * 2.5 from its 100.
    EXPECT_EQ(health(kB).enemyHealth, 75.0f);
}

TEST_F(EnemyHealthTest, AnEnemyWithoutCanvasOrTemplateHasNoBarButTakesHitsAndDies) {
    // Each soldier lacks a different one of the two parts, and both cases end in the same message.
    start([&] {
        health(kA).MainCanvas.reset();
        health(kB).EnemyHealthObj = {};
    });
    EXPECT_EQ(logCount(kA + " needs MainCanvas and EnemyHealthObj"), 1);
    EXPECT_EQ(logCount(kB + " needs MainCanvas and EnemyHealthObj"), 1);
    EXPECT_FALSE(health(kA).HealthBarPanel);
    shoot(kA, "Spine", 40.0f);
    frame();
    EXPECT_FLOAT_EQ(health(kA).enemyHealth, 60.0f);
    // Soldier A has 60 left and falls below zero, while B goes from 100 to exactly 0. Both count
    // as dead.
    shoot(kA, "Spine", 100.0f);
    shoot(kB, "Spine", 100.0f);
    EXPECT_EQ(deaths(), 2);
}

TEST_F(EnemyHealthTest, TemplatesThatDoNotSpawnLeaveNoBarAndNoRagdollButOneDeath) {
    start([&] {
        // These templates have a name but no content behind it, so the spawn is tried and fails.
        // The case differs from an empty template, where there is nothing to try.
        health(kA).EnemyHealthObj = rf::SpawnTemplate("Enemies/NoSuchBar", &world().content());
        health(kA).deadReplacement = rf::SpawnTemplate("Enemies/NoSuchRagdoll", &world().content());
    });
    EXPECT_EQ(logCount(kA + ": its health-bar template \"Enemies/NoSuchBar\" did not spawn"), 1);
    EXPECT_FALSE(health(kA).HealthBarPanel);
    shoot(kA, "Spine", 300.0f);
    EXPECT_EQ(logCount(kA + ": its ragdoll \"Enemies/NoSuchRagdoll\" did not spawn"), 1);
    frame();
    EXPECT_NE(at(kA), nullptr) << "it stays where it fell";
    EXPECT_TRUE(ragdolls().empty());
    EXPECT_EQ(deaths(), 1);
    shoot(kB, "Spine", 300.0f);
    EXPECT_EQ(deaths(), 2) << "the other soldier dies as usual";
    frame();
    // The one ragdoll belongs to soldier B, as A could not leave any.
    EXPECT_EQ(ragdolls().size(), 1u);
}

TEST_F(EnemyHealthTest, ThePoseIsCopiedByChildNamesOnly) {
    start();
    rf::SceneObject* src = world().createObject("Src");
    rf::SceneObject* dst = world().createObject("Dst");
    src->transform().setPosition(rf::Vec3(1, 2, 3));
    // The source tree is Src, Arm, Hand and the target tree Dst, Arm, Hand with an extra Tail.
    // Equal names at each level decide what is copied where.
    rf::SceneObject* arm = world().createObject("Arm", src);
    arm->transform().setPosition(rf::Vec3(5, 5, 5));
    world().createObject("Hand", arm)->transform().setPosition(rf::Vec3(6, 5, 5));
    rf::SceneObject* dstArm = world().createObject("Arm", dst);
    rf::SceneObject* dstHand = world().createObject("Hand", dstArm);
    rf::SceneObject* tail = world().createObject("Tail", dst);
    tail->transform().setPosition(rf::Vec3(-1, 0, 0));
    Enemy_Health::CopyTransformsRecurse(src->transform(), dst->transform());
    EXPECT_EQ(dst->transform().position(), rf::Vec3(1, 2, 3));
    EXPECT_EQ(dstArm->transform().position(), rf::Vec3(5, 5, 5));
    EXPECT_EQ(dstHand->transform().position(), rf::Vec3(6, 5, 5));
    // Tail sits at (-1, 0, 0) under a parent at the origin. When the parent moves to (1, 2, 3),
    // Tail ends at (0, 2, 3).
    EXPECT_EQ(tail->transform().position(), rf::Vec3(0, 2, 3)) << "no namesake: it keeps its place under dst";
}

// A body built in code with no hub on its root: every piece says so once and nothing breaks.
TEST_F(EnemyHealthTest, AnEnemyWithoutAHubStandsAndDiesWithoutItsListeners) {
    start();
    rf::SceneObject* root = world().createObject("Hubless");
    // Kept inactive while it is put together, so no component begins before its siblings and the
    // volume's health reference are in place.
    root->setActive(false);
    root->addComponent<rf::NavAgent>();
    root->addComponent<Enemy_Controller>()->onStart = true;
    root->addComponent<Enemy_Animation>();
    root->addComponent<Enemy_NavPause>();
    auto* h = root->addComponent<Enemy_Health>();
    rf::SceneObject* bone = world().createObject("Bone", root);
    bone->addComponent<Enemy_RagdollActivation>();
    auto* v = bone->addComponent<Enemy_DamageHandler>();
    // Wired by hand, because this body has no scene content to set the reference.
    v->EnemyHealth = h;
    root->setActive(true);
    // Gives every component time to begin and look for its hub before the log is read.
    frames(2);
    for (const char* type : {"Enemy_Animation", "Enemy_NavPause", "Enemy_RagdollActivation"})
        EXPECT_EQ(logCount(std::string(type) + ": /Hubless"), 1) << type;
    EXPECT_GE(logCount("/Hubless has no Enemy_Master"), 4);
    EXPECT_EQ(logCount("Hubless has no path! Please set Path Container."), 1);
    v->ApplyDamage(150.0f, rf::Vec3(0), rf::Vec3(0), {}, false, true);
    // The death is counted although this body was never placed in a wave.
    EXPECT_EQ(deaths(), 1);
    shoot(kA, "Spine", 10.0f);
    EXPECT_FLOAT_EQ(health(kA).enemyHealth, 90.0f);
}

TEST_F(EnemyHealthTest, AnImpactPausesTheAgentForItsPauseTime) {
    start();
    auto& agent = on<rf::NavAgent>(kA);
    auto& hub = on<Enemy_Master>(kA);
    ASSERT_TRUE(agent.setDestination(rf::Vec3(0, 0, 16)));
    frame();
    // Makes sure there is a path to lose. Without it the check after the hit would prove nothing.
    ASSERT_TRUE(agent.hasPath());
    hub.CallEventEnemyDeductHealth(30.0f);
    // Read without a frame in between, so the listener has to act while the event is being raised.
    EXPECT_FALSE(agent.hasPath()) << "the path is cleared and not restored";
    EXPECT_TRUE(hub.isNavPaused);
    run(0.9f);
    EXPECT_TRUE(hub.isNavPaused);
    // Together 1.1 s after the hit. The flag was still set at 0.9 s, so the pause lasts about a
    // second.
    run(0.2f);
    EXPECT_FALSE(hub.isNavPaused);
    EXPECT_FALSE(agent.hasPath());
}

TEST_F(EnemyHealthTest, ADisabledAgentIsNotPausedAndDieEndsThePause) {
    start();
    auto& agent = on<rf::NavAgent>(kA);
    auto& hub = on<Enemy_Master>(kA);
    // With its agent switched off the soldier cannot be paused, so the flag has to stay false.
    agent.setEnabled(false);
    hub.CallEventEnemyDeductHealth(30.0f);
    EXPECT_FALSE(hub.isNavPaused);
    agent.setEnabled(true);
    frame();
    hub.CallEventEnemyDeductHealth(30.0f);
    EXPECT_TRUE(hub.isNavPaused);
    hub.CallEventEnemyDie();
    // Twice as long as a pause normally takes. The flag is cleared by the pause's own sequence, so
    // once the die event has ended that sequence, the flag stays set.
    run(2.0f);
    EXPECT_TRUE(hub.isNavPaused) << "the pause's sequence ended with the die event";
}

TEST_F(EnemyHealthTest, TheDieEventTurnsBonesIntoRagdollParts) {
    start();
    rf::SceneObject* root = world().createObject("Puppet");
    root->addComponent<Enemy_Master>();
    rf::SceneObject* arm = world().createObject("Arm", root);
    // Inactive until the collider, the body and their starting values are set, so the activation
    // component finds them complete.
    arm->setActive(false);
    auto* box = arm->addComponent<rf::BoxCollider>();
    box->isTrigger = true;
    auto* rb = arm->addComponent<rf::RigidBody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    arm->addComponent<Enemy_RagdollActivation>();
    arm->setActive(true);
    // Switched off after the bone became active, so the die event has to enable it and not just
    // leave it on.
    box->setEnabled(false);
    rf::SceneObject* bare = world().createObject("Bare", root);  // neither body nor collider
    // Has nothing to switch over. It is there to show that the die event passes such a bone and
    // still reaches the others.
    bare->addComponent<Enemy_RagdollActivation>();
    frame();
    root->getComponent<Enemy_Master>()->CallEventEnemyDie();
    // No frame runs between the event and these checks, so the bone is switched over within the
    // call.
    EXPECT_FALSE(rb->isKinematic);
    EXPECT_TRUE(rb->useGravity);
    EXPECT_FALSE(box->isTrigger);
    EXPECT_TRUE(box->enabled());
}

}  // namespace
}  // namespace enemy_test
