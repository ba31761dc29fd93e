// The combat half of the controller on the firefight level: the rifle's cadence, clip and
// reload, the aim and the bullets, the fire-and-hide scripts, the rocket phase, the reset after
// a failed mission, a non-AI enemy, and bad combat content.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "enemy/enemy_controller.hpp"
#include "enemy/enemy_master.hpp"
#include "enemy_fixture.hpp"
#include "platform/ai/ai.hpp"
#include "platform/animation/animation.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/render/render.hpp"
#include "ui/in_game_ui_controller.hpp"
#include "weapons/ws_weapon_launcher.hpp"

namespace enemy_test {
namespace {

// Scene paths of the three soldiers. Tests append child paths to them, such as "/Rifle/Muzzle", so
// the names must match the level.
const std::string kA = "/LevelsRoot/Level0/Wave0/RiflemanA";
const std::string kB = "/LevelsRoot/Level0/Wave0/RiflemanB";
const std::string kC = "/LevelsRoot/Level0/Wave0/RocketC";

// Notes on which frame the hub's combat events were raised.
struct CombatProbe : rf::Component {
    // CombatTest::step advances this number before it runs the frame, so events raised during the
    // first step are noted as frame 1. Events raised by a direct call between steps carry the
    // number of the last step.
    int frame = 0;
    std::vector<int> shots, engages, rockets, reloads;
    void onFire(bool isFire) {
        // The same event also reports the end of firing with false; counting those would add
        // entries that are not bullets.
        if (isFire) shots.push_back(frame);
    }
    void onEngage() { engages.push_back(frame); }
    void onRocket() { rockets.push_back(frame); }
    void onReload() { reloads.push_back(frame); }
    // The probe hears just the hub it is given, so its lists describe one soldier even though
    // others share the level.
    void listen(Enemy_Master& hub) {
        hub.EventEnemyFire.add(this, &CombatProbe::onFire);
        hub.EventEnemyEngage.add(this, &CombatProbe::onEngage);
        hub.EventEnemyRocketLauncher.add(this, &CombatProbe::onRocket);
        hub.EventEnemyReload.add(this, &CombatProbe::onReload);
    }
};

class CombatTest : public EnemyTest {
protected:
    CombatTest() : EnemyTest("combat") {}

    // Loads the firefight level, makes the player invulnerable (so the level stays on) and
    // puts a probe on the soldier at `path`.
    Enemy_Controller& start(const std::string& path) {
        // The order matters: the level is loaded and has run a frame before play is started
        // through the canvas, and the probe is attached last, so it records nothing from the
        // setup. The soldier is returned unalerted, so a test can change its fields before calling
        // GetAlert.
        load("Firefight");
        frame();
        on<InGameUIController>("/Canvas").TAPTOPlay();
        on<rf::FpsPlayer>("/Player").invulnerable = true;
        probe_ = world().createObject("Probe")->addComponent<CombatProbe>();
        probe_->listen(on<Enemy_Master>(path));
        return on<Enemy_Controller>(path);
    }
    void step() {
        // Tests that compare frame numbers advance through step or steps, because this is where
        // the probe's counter moves.
        ++probe_->frame;
        frame();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    CombatProbe& probe() { return *probe_; }
    // Turns event frames into the distances between neighbours: {6, 12, 18} gives {6, 6}. Starting
    // at 1 makes an empty list or a single event give no gaps.
    static std::vector<int> gaps(const std::vector<int>& at) {
        std::vector<int> g;
        for (std::size_t i = 1; i < at.size(); ++i) g.push_back(at[i] - at[i - 1]);
        return g;
    }

private:
    CombatProbe* probe_ = nullptr;
};

// The clip size and the shots expected per reload are separate because they can differ: a clip of
// 0 still lets one bullet out before each reload.
struct ClipCase {
    bool canReload;
    int clip;
    int shotsBeforeReload;  // 0: never reloads
};

class CombatClipTest : public CombatTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(CombatClipTest, BulletsLeaveEverySixFramesAndTheClipReloadsForItsDelay) {
    const ClipCase row = GetParam();
    Enemy_Controller& c = start(kB);
    // Both the rounds left and the clip's full size are set, so the first clip is as long as those
    // that follow a reload.
    c.CanReload = row.canReload;
    c.fireClip = row.clip;
    c.totalClip = row.clip;
    c.isFiring = true;
    steps(300);
    const std::vector<int> g = gaps(probe().shots);
    // The loop below would pass without checking anything if there were no gaps. Even the slowest
    // row, with 97 frames between bullets, fits two gaps into the 300 frames.
    ASSERT_GE(g.size(), 2u);
    // 1.5 s of reload (91 frames of 1/60 s to pass it), then a whole FireRate again.
    constexpr int kReloadGap = 91 + 6;
    for (std::size_t i = 0; i < g.size(); ++i) {
        // Gap i follows shot i + 1, so with a clip of 5 the gaps run 6, 6, 6, 6, 97. The test for
        // a positive count comes first because a remainder by 0 is undefined.
        const bool reloadAfter = row.shotsBeforeReload > 0 && (i + 1) % row.shotsBeforeReload == 0;
        EXPECT_EQ(g[i], reloadAfter ? kReloadGap : 6) << "gap " << i;
    }
    const std::size_t reloads = probe().reloads.size();
    // The division rounds down, so a clip that is partly used when the run ends adds no reload: 12
    // shots from clips of 5 make 2.
    if (row.shotsBeforeReload == 0) EXPECT_EQ(reloads, 0u);
    else EXPECT_EQ(reloads, probe().shots.size() / row.shotsBeforeReload);
}

INSTANTIATE_TEST_SUITE_P(Clips, CombatClipTest,
                         ::testing::Values(ClipCase{false, 5, 0}, ClipCase{true, 5, 5}, ClipCase{true, 2, 2},
                                           ClipCase{true, 0, 1}));

TEST_F(CombatTest, TheMuzzleFlashShowsOnlyOnTheFrameOfABullet) {
    Enemy_Controller& c = start(kB);
    c.isFiring = true;
    auto* flash = &on<rf::MeshRenderer>(kB + "/Rifle/MuzzleFlash");
    int lit = 0;
    for (int i = 0; i < 60; ++i) {
        // Comparing the number of shots before and after the step tells whether this very frame
        // fired, without relying on the cadence.
        const std::size_t before = probe().shots.size();
        step();
        const bool shot = probe().shots.size() > before;
        EXPECT_EQ(flash->enabled(), shot) << "frame " << i;
        lit += flash->enabled();
    }
    // Equal totals also rule out two bullets in a single frame, which the comparison inside the
    // loop could not tell from one.
    EXPECT_EQ(lit, static_cast<int>(probe().shots.size()));
    c.isFiring = false;
    step();
    EXPECT_FALSE(flash->enabled());
}

TEST_F(CombatTest, ABulletCarriesTheDamageAlongTheAimAndNamesItsShooter) {
    Enemy_Controller& c = start(kB);
    c.inaccuracy = 0.0f;
    c.Damage = 7.5f;
    // Calling the shot directly skips the cadence, and no frame runs afterwards, so the bullet can
    // be inspected at the muzzle before it moves.
    c.StartFiring();
    std::vector<rf::AiBullet*> bullets = world().findObjectsOfType<rf::AiBullet>();
    // This has to stop the test on failure, since the lines below index the first bullet.
    ASSERT_EQ(bullets.size(), 1u);
    const rf::Vec3 muzzle = at(kB + "/Rifle/Muzzle")->transform().position();
    const rf::Vec3 head = at("/Player/Head")->transform().position();
    const rf::Vec3 aim = glm::normalize(head - muzzle);
    // A dot product of 0.99999 between unit vectors allows about a quarter of a degree, enough for
    // rounding but not for a real aim error.
    EXPECT_GT(glm::dot(bullets[0]->transform().forward(), aim), 0.99999f);
    EXPECT_LT(glm::distance(bullets[0]->transform().position(), muzzle), 1e-4f);
    EXPECT_FLOAT_EQ(bullets[0]->damage, 7.5f);
    EXPECT_EQ(bullets[0]->owner.get(), at(kB));
    EXPECT_EQ(probe().shots.size(), 1u);
}

TEST_F(CombatTest, TheAimErrorStaysWithinTheInaccuracyAndVaries) {
    Enemy_Controller& c = start(kB);
    c.inaccuracy = 3.0f;
    // No frame runs in the loop, so muzzle and head stay where they are and one ideal direction
    // serves all 200 shots.
    const rf::Vec3 muzzle = at(kB + "/Rifle/Muzzle")->transform().position();
    const rf::Vec3 aim = glm::normalize(at("/Player/Head")->transform().position() - muzzle);
    float largest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        c.StartFiring();
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives
        // NaN; the clamp prevents that.
        const float err = glm::degrees(std::acos(std::clamp(glm::dot(c.fireRotation * rf::kForward, aim), -1.0f, 1.0f)));
        // The bound is the diagonal of two errors of 3 degrees at right angles, about 4.24
        // degrees, plus a small margin for rounding.
        EXPECT_LE(err, 3.0f * std::sqrt(2.0f) + 0.01f);
        largest = std::max(largest, err);
    }
    // An aim without error would satisfy the upper bound too, so the largest of the 200 must also
    // exceed half the inaccuracy.
    EXPECT_GT(largest, 1.5f);
}

TEST_F(CombatTest, EnemyBulletsLowerThePlayersHitPoints) {
    Enemy_Controller& c = start(kB);
    auto& player = on<rf::FpsPlayer>("/Player");
    // The start helper made the player invulnerable, which has to be undone for damage to count.
    player.invulnerable = false;
    c.inaccuracy = 0.0f;
    c.Damage = 6.0f;
    c.StartFiring();
    // The bullet has done its work once no bullets are left in the world. One hit of 6 then takes
    // the player from 100 to 94.
    ASSERT_TRUE(runUntil([&] { return world().findObjectsOfType<rf::AiBullet>().empty(); }, 2.0f));
    EXPECT_FLOAT_EQ(player.hitPoints, 94.0f);
}

// What one Hide_And_Fire script should lead to over the observed time: the cover points seen,
// whether the enemy hid, and its stance while firing.
struct ScriptCase {
    std::vector<int> script;
    std::set<int> pointsVisited;  // cover points walked to after the first
    bool hides;                   // IdleState seen
    bool crouchesWhileFiring;
};

class CombatScriptTest : public CombatTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(CombatScriptTest, TheScriptDecidesMovingHidingAndCrouching) {
    const ScriptCase row = GetParam();
    Enemy_Controller& c = start(kA);
    c.Hide_And_Fire = row.script;
    // Fire begun on the way can carry on into cover, so it is switched off here to leave just the
    // script's own firing.
    c.onStartFiring = false;
    auto& anim = on<rf::AnimParams>(kA);
    c.GetAlert();
    // Observation begins at the first firing phase, which leaves the alert delay and the first
    // walk to cover out of the results.
    ASSERT_TRUE(runUntil([&] { return c.enemyState == Enemy_Controller::EnemyState::Shooting; }, 10.0f));
    std::set<int> points;
    bool hid = false, crouchedFiring = false, stoodFiring = false;
    // 1500 frames, or 25 s, leave room for a script to repeat, so that a late move or hide is
    // noticed too.
    for (int i = 0; i < 60 * 25; ++i) {
        step();
        points.insert(c.currentPoint);
        hid |= c.enemyState == Enemy_Controller::EnemyState::IdleState;
        // The conditional chooses which of the two flags is set, so a soldier seen firing in both
        // stances sets both and fails one of the checks below.
        if (c.enemyState == Enemy_Controller::EnemyState::Shooting && c.isFiring) {
            (anim.getBool("Crouching") ? crouchedFiring : stoodFiring) = true;
        }
    }
    // Comparing whole sets fails both on a point that was missed and on one that should not have
    // been visited.
    EXPECT_EQ(points, row.pointsVisited);
    EXPECT_EQ(hid, row.hides);
    EXPECT_EQ(crouchedFiring, row.crouchesWhileFiring);
    EXPECT_EQ(stoodFiring, !row.crouchesWhileFiring);
    EXPECT_GT(probe().shots.size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Scripts, CombatScriptTest,
                         ::testing::Values(ScriptCase{{1, 1}, {0}, true, false},  // fire, hide, fire, hide, never moves
                                           ScriptCase{{0}, {0, 1}, false, false},  // moves on at every cover point
                                           ScriptCase{{2}, {0}, true, false},      // hides, stays
                                           ScriptCase{{3}, {0}, false, true},      // fires crouching
                                           ScriptCase{{7}, {0}, false, false}));   // fires standing

TEST_F(CombatTest, ARocketEnemyFiresOneRocketPerPhaseLateInThePhase) {
    Enemy_Controller& c = start(kC);
    auto& launcher = on<WS_WeaponLauncher>(kC + "/RocketLauncher");
    c.GetAlert();
    std::vector<int> launches;
    // A fall in Ammo from one frame to the next marks a launch. The old value is renewed every
    // frame, so a rise would not be taken for one.
    int ammo = launcher.Ammo;
    for (int i = 0; i < 60 * 20; ++i) {
        step();
        if (launcher.Ammo < ammo) launches.push_back(probe().frame);
        ammo = launcher.Ammo;
    }
    ASSERT_GE(probe().engages.size(), 2u);
    // Equal lengths are required before the loop, which pairs launch i with rocket event i and
    // phase i by index.
    ASSERT_EQ(launches.size(), probe().rockets.size());
    for (std::size_t i = 0; i < launches.size(); ++i) {
        // The hub event is due 1 s into the phase, at 60 frames, and the rocket itself leaves at
        // 1.2 s, or 72 frames, so the event leads by 12 frames.
        EXPECT_NEAR(probe().rockets[i] - probe().engages[i], 60, 1) << "phase " << i;
        EXPECT_NEAR(launches[i] - probe().engages[i], 72, 1) << "phase " << i;
    }
    // Phases that have had their 1.2 s all fired once.
    EXPECT_GE(launches.size() + 1, probe().engages.size());
    // The first phase begins after the alert delay (1 s).
    EXPECT_NEAR(probe().engages[0], 60, 2);
}

TEST_F(CombatTest, GoingToCoverFirstItKeepsTheFireOfTheWayWhileCrouchedUntilTheFirstPhaseEnds) {
    Enemy_Controller& c = start(kA);
    c.onStartFiring = true;
    c.onStartGoToCover = true;
    auto& anim = on<rf::AnimParams>(kA);
    c.GetAlert();
    // IdleState marks the arrival in cover. The checks that follow must run at once, while the
    // fire begun on the way is still on.
    ASSERT_TRUE(runUntil([&] { return c.enemyState == Enemy_Controller::EnemyState::IdleState; }, 8.0f));
    EXPECT_TRUE(c.isFiring);
    EXPECT_TRUE(anim.getBool("Crouching"));
    const std::size_t before = probe().shots.size();
    int hidFrames = 0;
    // The limit of 240 frames keeps the loop from running forever if the state never changes. It
    // lies above the longest draw of 3 s, or 180 frames.
    while (c.enemyState == Enemy_Controller::EnemyState::IdleState && hidFrames < 60 * 4) {
        step();
        ++hidFrames;
    }
    EXPECT_GT(probe().shots.size(), before) << "still firing from cover";
    EXPECT_GE(hidFrames, 90) << "hid for a draw of AttackDelay [1.5, 3]";
    // The cycle's first firing phase, then its end.
    ASSERT_EQ(c.enemyState, Enemy_Controller::EnemyState::Shooting);
    ASSERT_TRUE(runUntil([&] { return !c.isFiring; }, 4.0f));
}

TEST_F(CombatTest, AHideAndFireOnlyEnemyStaysAndAlternatesFiringAndHiding) {
    Enemy_Controller& c = start(kB);
    c.isHideAndFireOnly = true;
    const rf::Vec3 where = at(kB)->transform().position();
    c.GetAlert();
    // Checked before any step: the enemy is in the hiding state as soon as it is alerted, while
    // the delay is still to pass.
    EXPECT_EQ(c.enemyState, Enemy_Controller::EnemyState::IdleState);
    std::vector<Enemy_Controller::EnemyState> states;
    for (int i = 0; i < 60 * 20; ++i) {
        step();
        // Only changes of state are kept, so the list shows their order and not how long they
        // last. The test for an empty list must come first, because back() on an empty vector is
        // undefined.
        if (states.empty() || states.back() != c.enemyState) states.push_back(c.enemyState);
    }
    EXPECT_LT(glm::distance(at(kB)->transform().position(), where), 0.05f);
    // Five entries cover two full rounds of hiding and firing plus the start of the next, so a
    // cycle that stops after one round fails.
    ASSERT_GE(states.size(), 5u);
    for (std::size_t k = 0; k < states.size(); ++k)
        EXPECT_EQ(states[k], k % 2 == 0 ? Enemy_Controller::EnemyState::IdleState : Enemy_Controller::EnemyState::Shooting);
    // The alert delay (0.5 s) came once, before the first phase only.
    ASSERT_GE(probe().engages.size(), 3u);
    EXPECT_NEAR(probe().engages[0], 31, 2);
    EXPECT_GT(probe().shots.size(), 20u);
}

TEST_F(CombatTest, TheResetAfterAFailedMissionStopsFiringAndMovingAndTheNextAlertSkipsTheDelay) {
    Enemy_Controller& c = start(kA);
    c.GetAlert();
    ASSERT_TRUE(runUntil([&] { return !probe().shots.empty(); }, 5.0f));
    c.SetEnemytoDefualtState();
    // The count is taken right after the reset, so a bullet fired during the next 120 frames would
    // show as a difference.
    const std::size_t shots = probe().shots.size();
    const rf::Vec3 where = at(kA)->transform().position();
    steps(120);
    EXPECT_EQ(probe().shots.size(), shots);
    EXPECT_LT(glm::distance(at(kA)->transform().position(), where), 0.3f);  // braking only
    EXPECT_EQ(c.enemyState, Enemy_Controller::EnemyState::Walking);
    EXPECT_FALSE(c.isAlerted());
    EXPECT_FALSE(c.isFiring);

    c.GetAlert();
    EXPECT_TRUE(c.isAlerted());
    steps(10);  // the first alert's 0.5 s delay would be 30 frames
    // The enemy has stood for two seconds by now, so a speed other than 0 after 10 frames shows
    // that it set off without waiting out the 30 frames of the delay.
    EXPECT_NE(at(kA)->getComponent<rf::NavAgent>()->velocity(), rf::Vec3(0.0f));
}

TEST_F(CombatTest, ASecondAlertChangesNothing) {
    Enemy_Controller& c = start(kA);
    auto& agent = *at(kA)->getComponent<rf::NavAgent>();
    c.GetAlert();
    // 15 frames are half of the 0.5 s delay, so the second alert arrives while the first is still
    // waiting.
    steps(15);
    const auto state = c.enemyState;
    c.GetAlert();  // a restart would wait the 0.5 s delay again from here
    EXPECT_EQ(c.enemyState, state);
    EXPECT_TRUE(c.WaitForAlert);
    steps(20);  // 35 frames after the first alert, 20 after the second
    // If the second alert had restarted the wait, it would last until about frame 45 and the flag
    // would still be set at frame 35.
    EXPECT_FALSE(c.WaitForAlert);
    EXPECT_LT(glm::distance(agent.destination(), rf::Vec3(-3.0f, 0.0f, 13.0f)), 0.5f);
}

TEST_F(CombatTest, AnAlertedEnemyThatIsNotAIFollowsItsCoverRouteWithoutFiring) {
    Enemy_Controller& c = start(kA);
    // The loop type is changed before the alert, so the whole reaction runs as a non-AI enemy.
    c.loopType = Enemy_Controller::LoopType::none;
    c.GetAlert();
    steps(60 * 10);
    EXPECT_TRUE(probe().shots.empty());
    EXPECT_LT(glm::distance(at(kA)->transform().position(), rf::Vec3(-5.0f, 0.2f, 13.0f)), 0.3f);
}

// One fault in the content and what is left of the enemy's behaviour. The fire event and the
// bullets are separate fields because an enemy without a bullet template or a target still raises
// the event but spawns nothing.
struct BadCase {
    const char* name;
    std::function<void(Enemy_Controller&, rf::World&)> spoil;
    std::string logged;
    bool stillShoots;  // EventEnemyFire(true) raised
    bool bullets;      // AiBullets appear
};

class CombatBadContentTest : public CombatTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(CombatBadContentTest, OneLineNamesTheEnemyAndItKeepsToWhatItCanDo) {
    const BadCase& row = GetParam();
    Enemy_Controller& c = start(kB);
    // The fault is put in before the alert, so the enemy meets it when it starts to fight.
    row.spoil(c, world());
    c.GetAlert();
    bool sawBullet = false;
    for (int i = 0; i < 60 * 12; ++i) {
        step();
        // Bullets are looked for after each step, since they leave the world again and a single
        // look at the end could miss them.
        sawBullet |= !world().findObjectsOfType<rf::AiBullet>().empty();
    }
    // Exactly one line is expected over 720 frames, so a report repeated with each phase or shot
    // would fail.
    EXPECT_EQ(logCount(row.logged), 1) << row.name;
    bool named = false;
    for (const std::string& line : log().lines())
        if (line.find(row.logged) != std::string::npos) named = line.find(kB) != std::string::npos;
    EXPECT_TRUE(named) << row.name;
    EXPECT_EQ(!probe().shots.empty(), row.stillShoots) << row.name;
    EXPECT_EQ(sawBullet, row.bullets) << row.name;
}

INSTANTIATE_TEST_SUITE_P(
    BadContent, CombatBadContentTest,
    ::testing::Values(
        BadCase{"empty script", [](Enemy_Controller& c, rf::World&) { c.Hide_And_Fire.clear(); },
                "Hide_And_Fire is empty", true, true},
        BadCase{"one FireDelay value", [](Enemy_Controller& c, rf::World&) { c.FireDelay = {1.0f}; },
                "FireDelay needs two values", true, true},
        BadCase{"AttackDelay min above max", [](Enemy_Controller& c, rf::World&) { c.AttackDelay = {3.0f, 1.0f}; },
                "AttackDelay has its min above its max", true, true},
        BadCase{"FireDelay min above max", [](Enemy_Controller& c, rf::World&) { c.FireDelay = {2.0f, 0.5f}; },
                "FireDelay has its min above its max", true, true},
        BadCase{"rocket enemy without a launcher",
                [](Enemy_Controller& c, rf::World&) {
                    // The soldier carries a rifle, so it is first made a rocket enemy and then
                    // loses its launcher. It is expected to raise no fire event instead of falling
                    // back on the rifle.
                    c.isRocketLauncher = true;
                    c.RocketLauncher.reset();
                },
                "without a RocketLauncher", false, false},
        BadCase{"no bullet template", [](Enemy_Controller& c, rf::World&) { c.bulletObject = rf::SpawnTemplate(); },
                "has no bulletObject", true, false},
        BadCase{"no cover route", [](Enemy_Controller& c, rf::World&) { c.AttackingPoints.reset(); },
                "has no cover route", true, true},
        BadCase{"no target",
                [](Enemy_Controller& c, rf::World& w) {
                    // The player's tag is removed as well, so that a search by tag cannot supply
                    // the target that was just cleared.
                    c.Target.reset();
                    w.find("/Player")->setTag("Untagged");
                },
                "has no Target", true, false}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
        // GoogleTest accepts letters, digits and underscores in these names, so "one FireDelay
        // value" becomes "one_FireDelay_value". Names must stay distinct after the replacement.
        // The cast to unsigned char is needed because isalnum is undefined for negative values.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
}  // namespace enemy_test
