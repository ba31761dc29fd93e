// FPSWeaponShellHandle: belts, single shells and the rocket, in small scenes and on the route
// level's rifle and rocket launcher fired by the player package.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object.hpp"
#include "mission/fps_weapon_shell_handle.hpp"
#include "mission_fixture.hpp"
#include "platform/fps/fps.hpp"
#include "route_level_fixture.hpp"

using mission_test::MissionTest;
using mission_test::RouteLevelTest;

namespace {

// Visible cartridges of a belt.
int shown(const FPSWeaponShellHandle& h) {
    // Each active cartridge adds 1, as a bool converts to 0 or 1. The entries must be set, since
    // each one is dereferenced.
    int n = 0;
    for (const auto& c : h.BeltShells) n += c->activeSelf();
    return n;
}

// Builds a bare weapon in code, so that a test picks exactly the parts it needs: belt, firearm,
// shell and flags. The tests call the handle's entry points directly, then read which objects are
// active and what was logged. Delays are bracketed by two runs, one ending just before the
// expected moment and one just after it.
class ShellTest : public MissionTest {
protected:
    // A weapon object with `cartridges` belt cartridges, its firearm (magazine `magazine`, none
    // when 0) and the handle; `setup` sets the handle's flags before it starts.
    FPSWeaponShellHandle* weapon(int cartridges, int magazine, void (*setup)(FPSWeaponShellHandle&)) {
        rf::SceneObject* w = world().createObject("Weapon");
        // Kept inactive while it is built, so the handle does not start before its cartridges,
        // shell and flags are in place.
        w->setActive(false);
        // A magazine of 0 means no firearm at all, which is not the same as a firearm that is
        // empty.
        if (magazine > 0) {
            auto* firearm = w->addComponent<rf::Firearm>();
            firearm->magazineSize = magazine;
            firearm->ammoInMagazine = magazine;
        }
        auto* handle = w->addComponent<FPSWeaponShellHandle>();
        for (int i = 0; i < cartridges; ++i)
            handle->BeltShells.emplace_back(world().createObject("C" + std::to_string(i), w));
        handle->Shell = world().createObject("Shell", w);
        // Runs after the shell is assigned, so a setup can also take the shell away again.
        setup(*handle);
        // Activating the finished weapon and stepping one frame lets the handle start, including
        // its check of the belt against the magazine.
        w->setActive(true);
        frame();
        return handle;
    }
    static void belt(FPSWeaponShellHandle& h) { h.isBeltShell = true; }
};

// Rounds left after a shot against the belt: how many cartridges stay visible.
struct BeltCase {
    int cartridges;
    // May be larger than the belt, or negative.
    int ammo;
    int visible;
};

class BeltThinning : public ShellTest, public ::testing::WithParamInterface<BeltCase> {};

TEST_P(BeltThinning, ShowsTheLastRounds) {
    const BeltCase& c = GetParam();
    FPSWeaponShellHandle* h = weapon(c.cartridges, 0, belt);
    // Passes the count in directly; no firearm is needed for this rule.
    h->isAmmoLeftEqualToBeltCount(c.ammo);
    EXPECT_EQ(shown(*h), c.visible) << c.cartridges << " cartridges, " << c.ammo << " rounds";
    // The visible cartridges must be the first ones in the list. With 10 cartridges and 5 rounds,
    // 0 to 4 stay and 5 to 9 are hidden.
    for (int i = 0; i < c.visible; ++i) EXPECT_TRUE(h->BeltShells[i]->activeSelf()) << "feed order, cartridge " << i;
}

// One round short of the belt still shows it whole (9 of 10 gives 10), and from two short the belt
// follows the count (8 gives 8). More rounds than cartridges show the full belt, a negative count
// shows none, and an empty belt must be accepted.
INSTANTIATE_TEST_SUITE_P(Table, BeltThinning,
                         ::testing::Values(BeltCase{10, 5, 5}, BeltCase{10, 9, 10}, BeltCase{10, 8, 8},
                                           BeltCase{10, 0, 0}, BeltCase{4, 6, 4}, BeltCase{10, -3, 0},
                                           BeltCase{0, 3, 0}));

TEST_F(ShellTest, AWeaponWithoutABeltKeepsItsCartridges) {
    FPSWeaponShellHandle* h = weapon(10, 0, [](FPSWeaponShellHandle&) {});
    // With 2 rounds a real belt would thin to 2; without the belt flag the call must change
    // nothing.
    h->isAmmoLeftEqualToBeltCount(2);
    EXPECT_EQ(shown(*h), 10);
}

TEST_F(ShellTest, AReloadRefillsTheBeltAfterOneAndAHalfSeconds) {
    FPSWeaponShellHandle* h = weapon(10, 0, belt);
    h->isAmmoLeftEqualToBeltCount(3);
    h->CallEventShellReload();
    // 1.4 s is just short of the delay and the further 0.2 s passes it, which pins the refill
    // between 1.4 and 1.6 s.
    run(1.4f);
    EXPECT_EQ(shown(*h), 3);
    run(0.2f);
    EXPECT_EQ(shown(*h), 10);
}

TEST_F(ShellTest, ABeltLongerThanTheMagazineIsReportedOnce) {
    // The report comes from the handle's start inside weapon(), so the returned handle is not
    // needed.
    weapon(12, 10, belt);
    EXPECT_EQ(logCount("the belt shows 12 cartridges but the magazine holds 10"), 1);
}

TEST_F(ShellTest, ABeltThatFitsIsNotReported) {
    // Equal counts are the limit case: 10 cartridges for 10 rounds is a fit. The text searched for
    // is a part of the report that the test above expects.
    weapon(10, 10, belt);
    EXPECT_EQ(logCount("the magazine holds"), 0);
}

TEST_F(ShellTest, TheSingleShellHidesForTheReload) {
    FPSWeaponShellHandle* h = weapon(0, 0, [](FPSWeaponShellHandle& s) { s.isSingleShell = true; });
    h->CallEventShellReload();
    // The shell is checked one frame after the call; that frame also counts towards the delay
    // measured below.
    frame();
    EXPECT_FALSE(h->Shell->activeSelf());
    EXPECT_EQ(logCount("deactivateShell_CR"), 1);
    run(1.4f);
    EXPECT_FALSE(h->Shell->activeSelf());
    run(0.2f);
    EXPECT_TRUE(h->Shell->activeSelf());
}

TEST_F(ShellTest, ALauncherWithoutAFirearmOnlyLogs) {
    // The magazine of 0 leaves the weapon without a firearm, so the call logs its outer message,
    // stops short of the inner one and leaves the shell alone.
    FPSWeaponShellHandle* h = weapon(0, 0, [](FPSWeaponShellHandle& s) { s.isRocket = true; });
    h->CallEventRGPLauncher();
    EXPECT_EQ(logCount("CallEventRGPLauncher_OutSide"), 1);
    EXPECT_EQ(logCount("CallEventRGPLauncher_InSide"), 0);
    EXPECT_TRUE(h->Shell->activeSelf());
}

TEST_F(ShellTest, OnlyTheRocketLauncherHandlesRockets) {
    // Has a firearm, so the missing rocket flag is the one thing that can stop the call.
    FPSWeaponShellHandle* h = weapon(0, 1, [](FPSWeaponShellHandle& s) { s.isSingleShell = true; });
    h->CallEventRGPLauncher();
    // The shorter text matches both the _OutSide and the _InSide message, so 0 rules out both.
    EXPECT_EQ(logCount("CallEventRGPLauncher"), 0);
    EXPECT_TRUE(h->Shell->activeSelf());
}

TEST_F(ShellTest, AnEmptyLauncherWithoutARocketModelSwitchesNothing) {
    FPSWeaponShellHandle* h = weapon(0, 1, [](FPSWeaponShellHandle& s) {
        s.isRocket = true;
        // Undoes the shell that weapon() assigned, leaving a launcher with nothing to hide.
        s.Shell.reset();
    });
    // Emptied after the start, as weapon() always fills the magazine; no rounds left is the case
    // that hides the rocket when there is one.
    h->object().getComponent<rf::Firearm>()->ammoInMagazine = 0;
    h->CallEventRGPLauncher();
    EXPECT_EQ(logCount("CallEventRGPLauncher_InSide"), 0);
}

// The route level's weapons, fired through the player package.
class LevelWeapons : public RouteLevelTest {
protected:
    rf::WeaponHolder* holder() { return player->getComponent<rf::WeaponHolder>(); }
    rf::Firearm* firearm(const std::string& name) {
        return world().find("/Player/Head/Weapons/" + name)->getComponent<rf::Firearm>();
    }
    FPSWeaponShellHandle* handle(const std::string& name) {
        return world().find("/Player/Head/Weapons/" + name)->getComponent<FPSWeaponShellHandle>();
    }
    // The level's time is frozen until the tap, so the tap must come first; the second that
    // follows lets the weapon become ready to fire.
    void ready() {
        tap();
        run(1.0f);
        ASSERT_TRUE(holder()->ready());
    }
    void fire(rf::Firearm* f, int shots) {
        for (int i = 0; i < shots; ++i) {
            ASSERT_TRUE(f->Fire()) << "shot " << i;
            // Leaves time between shots, as a shot that is refused fails the assert above.
            run(0.15f);
        }
    }
};

// The handle is never called here: firing and reloading the rifle must reach it by themselves.
// From 10 rounds, one shot leaves 9 and the belt whole, and four more leave 5 rounds and 5
// cartridges.
TEST_F(LevelWeapons, TheRiflesBeltFollowsItsMagazineAndTheReload) {
    ready();
    ASSERT_EQ(holder()->currentIndex(), 0);
    rf::Firearm* rifle = firearm("Rifle M4");
    FPSWeaponShellHandle* h = handle("Rifle M4");
    fire(rifle, 1);
    EXPECT_EQ(shown(*h), 10) << "9 rounds left: the belt is untouched";
    fire(rifle, 4);
    EXPECT_EQ(rifle->ammoInMagazine, 5);
    EXPECT_EQ(shown(*h), 5);
    ASSERT_TRUE(rifle->Reload());
    run(1.4f);
    EXPECT_EQ(shown(*h), 5);
    run(0.2f);
    EXPECT_EQ(shown(*h), 10);
}

TEST_F(LevelWeapons, TheLastRocketHidesTheRocketAndGivesBackTheRifle) {
    ready();
    auto* controller = world().findObjectOfType<InGameController>();
    // Puts the launcher, weapon 1 of this level, in the player's hands; the second that follows
    // covers the switch.
    controller->PlayerRPGRequest(1, 1);
    run(1.0f);
    ASSERT_EQ(holder()->currentIndex(), 1);
    rf::SceneObject* rocket = world().find("/Player/Head/Weapons/RPGLauncher/Rocket");
    fire(firearm("RPGLauncher"), 1);
    EXPECT_FALSE(rocket->activeSelf());
    // Together with the 0.15 s inside fire(), the switch back to weapon 0 has 1.15 s to finish.
    run(1.0f);
    EXPECT_EQ(holder()->currentIndex(), 0);
    EXPECT_TRUE(firearm("Rifle M4")->object().activeInHierarchy());
}

TEST_F(LevelWeapons, ALauncherWithRocketsLeftShowsTheNextOneHalfASecondLater) {
    ready();
    rf::Firearm* launcher = firearm("RPGLauncher");
    // Given room for two rockets, so that one is left after the shot and the launcher is not put
    // away.
    launcher->magazineSize = 2;
    launcher->ammoInMagazine = 2;
    auto* controller = world().findObjectOfType<InGameController>();
    controller->PlayerRPGRequest(2, 2);
    run(1.0f);
    ASSERT_EQ(holder()->currentIndex(), 1);
    rf::SceneObject* rocket = world().find("/Player/Head/Weapons/RPGLauncher/Rocket");
    ASSERT_TRUE(launcher->Fire());
    // Hidden by hand, because a rocket that stayed visible would make the last check pass without
    // the handle doing anything.
    rocket->setActive(false);  // the model's rocket leaves with the shot
    // Checks at 0.4 s and 0.6 s enclose the half second after which the next rocket appears.
    run(0.4f);
    EXPECT_FALSE(rocket->activeSelf());
    run(0.2f);
    EXPECT_TRUE(rocket->activeSelf());
    EXPECT_EQ(holder()->currentIndex(), 1) << "the player keeps the launcher";
}

}  // namespace
