/*
 * Tests how InGameController chooses the player's weapons, lends the rocket launcher and ends a
 * level. One fixture builds a store catalogue, a weapon holder and the controller in that order,
 * because the controller reads the first two when it is created; the launcher tests extend it with
 * a sixth weapon. A second fixture uses loaded menu content with a HUD and an alerted soldier to
 * follow a level's outcome to its result screen. Weapon switches and end sequences take time, so
 * the tests run frames or seconds between an action and its check.
 */
#include <set>

#include "core/object.hpp"
#include "economy/sound_controller.hpp"
#include "economy/weapons_store_controller.hpp"
#include "enemy/enemy_controller.hpp"
#include "mission/in_game_controller.hpp"
#include "mission/mission_manager.hpp"
#include "mission_fixture.hpp"
#include "monetisation/ultimate_plugin_manager.hpp"
#include "platform/fps/fps.hpp"
#include "ui/in_game_ui_controller.hpp"

using mission_test::MissionTest;

namespace {

// The order matters: the weapon numbers expected below are positions in this list, so 2 is "Rifle
// AK47" and 3 is "SHOTGUN".
const std::vector<std::string> kFive = {"Pistol M1911", "Rifle M4", "Rifle AK47", "SHOTGUN", "Rifle MP5"};

class ControllerTest : public MissionTest {
protected:
    // The catalogue with `equipped` equipped and `owned` bought, a player holding a weapon
    // object per name of `weapons`, and the mission controller. The holder draws at the next frame.
    InGameController* build(const std::vector<std::string>& weapons, const std::string& equipped,
                            const std::set<std::string>& owned, int holderFirst = 0) {
        // The catalogue has to exist before the controller, which reads the equipped and owned
        // weapons at creation. It lists the five names whatever weapons the player carries, so a
        // test can equip one that has no object.
        auto* catalogue = make<WeaponsStoreController>("WeaponsStoreController", [&](WeaponsStoreController& c) {
            for (const std::string& n : kFive) c.AllWeapons.push_back({n});
        });
        // The set hands the names over alphabetically, not in catalogue order, so a weapon set in
        // list order cannot come from the order of purchase.
        for (const std::string& n : owned) catalogue->PurchaseWeapon(n);
        // Called even when the weapon is not owned, and with "NON" when nothing is to be equipped;
        // both are cases of the table below.
        catalogue->EquipWeapon(equipped);

        rf::SceneObject* p = world().createObject("Player");
        std::vector<rf::Ref<rf::SceneObject>> list;
        for (const std::string& n : weapons) {
            rf::SceneObject* w = world().createObject(n, p);
            w->setActive(false);
            // A starting reserve of 30 makes the single rocket given later visible as a change.
            w->addComponent<rf::Firearm>()->reserveAmmo = 30;
            list.emplace_back(w);
        }
        // Made before the controller, which overwrites firstWeapon at its own creation. The holder
        // draws at the next frame, so the new value is in place in time.
        holder = make<rf::WeaponHolder>("Holder", [&](rf::WeaponHolder& h) {
            h.weapons = list;
            h.firstWeapon = holderFirst;
            h.holsterTime = 0.0f;  // a switch then takes two frames
            h.drawTime = 0.0f;
            // Switches then come from the controller or the test alone, not from input.
            h.switchFromInput = false;
        }, p);
        // The two buttons start opposite to what the controller is expected to do: the switcher is
        // hidden and may be shown, the rocket button is visible and must be hidden. Leaving either
        // untouched would show up in a test.
        switcher = world().createObject("WeaponSwitcher");
        switcher->setActive(false);
        rpgButton = world().createObject("RPGButton");
        controller = make<InGameController>("GameManager", [&](InGameController& c) {
            c.WeaponSwitcherBtn = switcher;
            c.RGPButton = rpgButton;
        });
        return controller;
    }
    // Lets a weapon switch finish (put away, then drawn).
    void settle() {
        frame();
        frame();
    }
    // Presses the next-weapon button, lets the switch finish and returns the weapon in hand.
    int press() {
        controller->NextWeapon();
        settle();
        return inHand();
    }
    // The weapon index in hand, -1 for none.
    int inHand() const { return holder->ready() ? holder->currentIndex() : -1; }

    rf::WeaponHolder* holder = nullptr;
    InGameController* controller = nullptr;
    rf::SceneObject* switcher = nullptr;
    rf::SceneObject* rpgButton = nullptr;
};

// The weapon set built at creation from the equipped and owned weapons.
struct SetCase {
    const char* what;
    std::vector<std::string> weapons;
    std::string equipped;
    std::set<std::string> owned;
    // The holder's own first weapon, kept when the controller has no equipped weapon to put in its
    // place.
    int holderFirst;
    // Positions in weapons, in the order the set must have them.
    std::vector<int> expectedSet;
    int expectedFirstDrawn;
    bool switcherShown;
};

class WeaponSet : public ControllerTest, public ::testing::WithParamInterface<SetCase> {};

// The set and firstWeapon are checked before any frame, as both must be ready at creation. The
// frame afterwards lets the holder draw, which proves that it picked up the value.
TEST_P(WeaponSet, StartsWithTheEquippedWeaponThenTheOwnedOnesInListOrder) {
    const SetCase& c = GetParam();
    build(c.weapons, c.equipped, c.owned, c.holderFirst);
    EXPECT_EQ(controller->UnlockedWeaponsIndex, c.expectedSet) << c.what;
    ASSERT_EQ(controller->UnlockedWeapons.size(), c.expectedSet.size());
    // UnlockedWeapons and UnlockedWeaponsIndex run in parallel: entry p of one is the object that
    // entry p of the other points to.
    for (std::size_t p = 0; p < c.expectedSet.size(); ++p)
        EXPECT_EQ(controller->UnlockedWeapons[p]->name(), c.weapons[c.expectedSet[p]]);
    EXPECT_EQ(holder->firstWeapon, c.expectedFirstDrawn) << c.what;
    EXPECT_EQ(switcher->activeSelf(), c.switcherShown) << c.what;
    frame();
    EXPECT_EQ(inHand(), c.expectedFirstDrawn) << "the player starts with it";
}

// In the first row weapon 2 leads and the owned 0 and 3 follow, without 2 appearing twice. The
// switcher is shown from two weapons upwards. With nothing equipped the set is {1, 4} but the
// holder still draws its own 3, which is not in the set. With two objects of the equipped name,
// both enter the set and the later one, 1, is drawn.
INSTANTIATE_TEST_SUITE_P(
    Table, WeaponSet,
    ::testing::Values(
        SetCase{"equipped at 2, owned 0 and 3", kFive, "Rifle AK47", {"Pistol M1911", "SHOTGUN", "Rifle AK47"}, 0,
                {2, 0, 3}, 2, true},
        SetCase{"only the equipped weapon owned", kFive, "Rifle AK47", {"Rifle AK47"}, 0, {2}, 2, false},
        SetCase{"equipped but not owned still comes first", kFive, "Rifle M4", {"Pistol M1911"}, 0, {1, 0}, 1, true},
        SetCase{"nothing equipped: the holder keeps its own first weapon", kFive, "NON", {"Rifle M4", "Rifle MP5"}, 3,
                {1, 4}, 3, true},
        SetCase{"no weapon object carries the equipped name", {"Pistol M1911", "SHOTGUN"}, "Rifle MP5", {}, 1, {}, 1,
                false},
        SetCase{"two objects named as the equipped weapon", {"SHOTGUN", "SHOTGUN", "Rifle M4"}, "SHOTGUN",
                {"SHOTGUN", "Rifle M4"}, 0, {0, 1, 2}, 1, true}));

// The set is {2, 0, 3}, so the presses give 0, 3, 2 and 0 again. After the fourth press the
// position is back at 1, which shows that cyclingIndex counts positions in the set here and not
// weapon numbers.
TEST_F(ControllerTest, CyclingStepsThroughTheSetAndWraps) {
    build(kFive, "Rifle AK47", {"Pistol M1911", "SHOTGUN", "Rifle AK47"});
    frame();
    ASSERT_EQ(inHand(), 2);
    EXPECT_EQ(press(), 0) << "from set position 0 to 1";
    EXPECT_EQ(press(), 3) << "position 1 to 2";
    EXPECT_EQ(press(), 2) << "the last position wraps to 0";
    EXPECT_EQ(press(), 0);
    EXPECT_EQ(controller->cyclingIndex(), 1);
}

// With one entry the next position is again 0, so the button must leave the same weapon ready in
// hand and not end with none.
TEST_F(ControllerTest, CyclingASetOfOneReselectsIt) {
    build(kFive, "SHOTGUN", {"SHOTGUN"});
    frame();
    EXPECT_EQ(press(), 3);
    EXPECT_EQ(press(), 3);
    EXPECT_EQ(controller->cyclingIndex(), 0);
}

// Weapon 3 is at position 2 of the set {2, 0, 3}. Had the controller gone on from its own last
// position, 0, the press would have given weapon 0; it gives 2, so the position is taken from the
// weapon in hand.
TEST_F(ControllerTest, CyclingStartsFromTheWeaponInHand) {
    build(kFive, "Rifle AK47", {"Pistol M1911", "SHOTGUN", "Rifle AK47"});
    frame();
    holder->startSequence(holder->selectWeapon(3, false, false));  // the player package switched on its own
    settle();
    EXPECT_EQ(press(), 2) << "position 2 in hand: the next press wraps to position 0";
}

// The switch time is waited out before the check, so a switch started by mistake would be seen.
TEST_F(ControllerTest, AnEmptySetIgnoresTheButton) {
    build(kFive, "NON", {});
    frame();
    controller->NextWeapon();
    settle();
    EXPECT_EQ(inHand(), 0) << "the holder keeps its own first weapon";
    EXPECT_EQ(logCount("InGameController: NextWeapon with an empty weapon set does nothing"), 1);
}

// Adds the launcher as the sixth weapon, index 5. It is not owned, so the starting set stays {2,
// 0, 3} and weapon 2 is in hand when a test begins.
class RocketLauncherTest : public ControllerTest {
protected:
    void SetUp() override {
        std::vector<std::string> weapons = kFive;
        weapons.push_back("RPGLauncher");
        build(weapons, "Rifle AK47", {"Pistol M1911", "SHOTGUN", "Rifle AK47"});
        frame();
    }
    // What an enemy vehicle does on arrival.
    void vehicleArrives() {
        // The number of rockets is given before the request, and both go by method name. Each
        // arrival toggles the launcher, so a second call takes it away again.
        call(*controller, "SetTotalRPGForCurrentWave", {1, 0});
        call(*controller, "PlayerRPGRequest", {1, 0});
        settle();
    }
    rf::SceneObject* launcher() { return world().find("/Player/RPGLauncher"); }
};

// The reserve drops from 30 to the 1 rocket granted. The second arrival returns to weapon 2, and
// the third draws the launcher again without adding another entry, so the set stays at four.
TEST_F(RocketLauncherTest, AVehicleHandsTheLauncherWithOneRocketAndASecondPutsItAway) {
    vehicleArrives();
    EXPECT_EQ(inHand(), 5);
    EXPECT_TRUE(controller->rocketLauncherDrawn());
    EXPECT_EQ(launcher()->getComponent<rf::Firearm>()->reserveAmmo, 1);
    EXPECT_EQ(controller->UnlockedWeaponsIndex, (std::vector<int>{2, 0, 3, 5})) << "the launcher joins the set once";
    vehicleArrives();
    EXPECT_EQ(inHand(), 2) << "back to the weapon in hand before";
    EXPECT_FALSE(controller->rocketLauncherDrawn());
    vehicleArrives();
    EXPECT_EQ(inHand(), 5);
    EXPECT_EQ(controller->UnlockedWeaponsIndex.size(), 4u);
}

// The press first moves to weapon 0, so the return is checked against a weapon other than the
// starting one. Weapon 0 is at position 1, hence the next press gives position 2, weapon 3. The
// second return call in between must change nothing, neither the weapon nor the place in the
// cycle.
TEST_F(RocketLauncherTest, TheSpentLastRocketReturnsToTheWeaponAndCyclingGoesOn) {
    EXPECT_EQ(press(), 0);
    vehicleArrives();
    controller->SwitcherRPGToWeapon();
    settle();
    EXPECT_EQ(inHand(), 0);
    EXPECT_FALSE(controller->rocketLauncherDrawn());
    controller->SwitcherRPGToWeapon();  // the launcher is not in hand: nothing
    settle();
    EXPECT_EQ(inHand(), 0);
    EXPECT_EQ(press(), 3) << "cycling continues after the weapon that came back";
}

// The press counts as leaving the launcher, so the drawn flag must clear as well as the weapon
// change. It lands on weapon 2 at position 0, and the next press goes on to weapon 0 as usual.
TEST_F(RocketLauncherTest, TheNextWeaponButtonAlsoLeavesTheLauncher) {
    vehicleArrives();
    EXPECT_EQ(press(), 2);
    EXPECT_FALSE(controller->rocketLauncherDrawn());
    EXPECT_EQ(press(), 0);
}

// The level's outcome: the launcher is no longer handed out.
struct EndedCase {
    // Name of the controller method that ends the level.
    const char* outcome;
};

class LauncherAfterTheEnd : public RocketLauncherTest, public ::testing::WithParamInterface<EndedCase> {};

// The outcome comes first, then the vehicle: the request must be dropped and weapon 2 stay in
// hand, whether the level was won or lost.
TEST_P(LauncherAfterTheEnd, IsRefused) {
    call(*controller, GetParam().outcome);
    vehicleArrives();
    EXPECT_EQ(inHand(), 2);
    EXPECT_FALSE(controller->rocketLauncherDrawn());
}

INSTANTIATE_TEST_SUITE_P(Table, LauncherAfterTheEnd,
                         ::testing::Values(EndedCase{"MissionComplete"}, EndedCase{"LevelFailed"}));

// Without a launcher in the list nothing is switched, and the request and the count may come in
// either order. The recorded 2 is the weapon's number, not a set position: the set here is {2, 0},
// where weapon 2 has position 0.
TEST_F(ControllerTest, WithoutALauncherARequestOnlyNotesTheWeaponInHand) {
    build(kFive, "Rifle AK47", {"Pistol M1911", "Rifle AK47"});
    frame();
    controller->PlayerRPGRequest();
    controller->SetTotalRPGForCurrentWave(3);
    settle();
    EXPECT_FALSE(controller->rocketLauncherDrawn());
    EXPECT_EQ(inHand(), 2);
    EXPECT_EQ(controller->cyclingIndex(), 2) << "the weapon index in hand is recorded";
}

// The sound content is loaded before the controller is made, because the music is started at
// creation. The rocket button began visible, so finding it hidden is the controller's work. A
// second controller must not replace Instance, or callers would reach one that is not running the
// level.
TEST_F(ControllerTest, CreationHidesTheRocketButtonAndStartsTheMissionMusic) {
    load("SoundOnly");
    frame();
    build(kFive, "NON", {});
    EXPECT_FALSE(rpgButton->activeSelf());
    ASSERT_FALSE(audio->history().empty());
    EXPECT_EQ(audio->history().back().clip, "InGameMusic");
    EXPECT_EQ(InGameController::Instance(), controller);
    auto* second = make<InGameController>("Other", [](InGameController&) {});
    EXPECT_EQ(InGameController::Instance(), controller) << "the first controller keeps Instance";
    (void)second;
}

// The switches are called by name to show that they can be reached that way with and without an
// argument. The unset HUD canvas must be tolerated, and the last call has no visible result to
// check; it just has to run.
TEST_F(ControllerTest, PlayerHudAndLevelSwitches) {
    build(kFive, "NON", {});
    rf::SceneObject* hudCanvas = world().createObject("PlayerHud");
    rf::SceneObject* levels = world().createObject("LevelsRoot");
    controller->PlayerHudCanvas = hudCanvas;
    controller->Player = world().find("/Player");
    controller->LevelsRoot = levels;
    call(*controller, "IsOnPlayerHudCanvas", {false});
    EXPECT_FALSE(hudCanvas->activeSelf());
    call(*controller, "IsOnPlayerHudCanvas", {true});
    EXPECT_TRUE(hudCanvas->activeSelf());
    call(*controller, "DisablePlayerLevel");
    EXPECT_FALSE(world().find("/Player")->activeSelf());
    EXPECT_FALSE(levels->activeSelf());
    controller->PlayerHudCanvas.reset();
    controller->IsOnPlayerHudCanvas(false);  // unset: nothing
    call(*controller, "CleaningUsedResources");
}

// Outcome calls in order, and what the level ends as.
struct OutcomeCase {
    const char* what;
    // Called one after the other with no frame in between, so the second comes before any end
    // sequence has advanced.
    std::vector<const char*> calls;
    bool completed;
};

class LevelOutcome : public MissionTest, public ::testing::WithParamInterface<OutcomeCase> {
protected:
    // The HUD is the one child of the canvas at the start, so the tests count result screens as
    // children beyond the first. The soldier is alerted beforehand so that a failed level has
    // something to calm down, and level 0 is the number expected in the sent events.
    void SetUp() override {
        load("MainMenuUI");  // catalogue, wallet, sound, mediation
        canvas = world().createObject("Canvas");
        hudCanvas = world().createObject("PlayerHud");
        hud = make<InGameUIController>("Hud", [&](InGameUIController& h) { h.Canvas_Ref = canvas; }, canvas);
        soldier = world().createObject("Soldier")->addComponent<Enemy_Controller>();
        soldier->GetAlert();
        controller = make<InGameController>("GameManager", [&](InGameController& c) { c.PlayerHudCanvas = hudCanvas; });
        controller->levelNo = 0;
        frame();
    }
    rf::SceneObject* canvas = nullptr;
    rf::SceneObject* hudCanvas = nullptr;
    InGameUIController* hud = nullptr;
    Enemy_Controller* soldier = nullptr;
    InGameController* controller = nullptr;
};

// The first call in the list decides the outcome; a later one must change neither the flags nor
// the events, and must not bring up another screen.
TEST_P(LevelOutcome, TheFirstOutcomeWinsAndRunsItsEndSequenceOnce) {
    const OutcomeCase& c = GetParam();
    MissionManager* missions = MissionManager::Instance();
    ASSERT_NE(missions, nullptr);
    for (const char* m : c.calls) call(*controller, m);
    EXPECT_EQ(controller->isMissionComplete, c.completed) << c.what;
    EXPECT_EQ(controller->isGameOver, !c.completed) << c.what;
    // Compares the whole list, so a second event from the ignored call would fail.
    EXPECT_EQ(UltimatePluginManager::Instance()->sentEvents,
              std::vector<std::string>{c.completed ? "LevelComplete 0" : "LevelFailed 0"});
    EXPECT_EQ(soldier->isAlerted(), c.completed) << "a failed level puts the enemies back at once";

    // The result screen is due after 2 seconds for a win and 1.5 for a loss. It is checked 0.1
    // seconds before and after, at 1.9 and 2.1 or at 1.4 and 1.6.
    const float resultAt = c.completed ? 2.0f : 1.5f;
    run(resultAt - 0.1f);
    EXPECT_EQ(canvas->children().size(), 1u) << "no result screen yet (only the HUD)";
    EXPECT_TRUE(hudCanvas->activeSelf());
    run(0.2f);
    ASSERT_EQ(canvas->children().size(), 2u) << c.what;
    EXPECT_EQ(canvas->children().back()->name(), c.completed ? "MissionCompleted" : "MissionFailed");
    EXPECT_EQ(hud->spawnedPanel(), canvas->children().back().get());
    EXPECT_FALSE(hudCanvas->activeSelf()) << "the player package's HUD is hidden";
    // Winning level 0 moves the selection and the stored progress on to 1; losing leaves both at
    // 0, so the same level is played again.
    EXPECT_EQ(missions->SelectedLevel, c.completed ? 1 : 0);
    EXPECT_EQ(prefs.getInt("Story Mission"), c.completed ? 1 : 0);
    EXPECT_EQ(missions->CurrentMenu, c.completed ? "MissionSelection" : "MainMenu");
    // Long enough for a second end sequence, started by the ignored call, to have shown its
    // screen.
    run(3.0f);
    EXPECT_EQ(canvas->children().size(), 2u) << "one result screen only";
}

INSTANTIATE_TEST_SUITE_P(
    Table, LevelOutcome,
    ::testing::Values(OutcomeCase{"completed", {"MissionComplete"}, true},
                      OutcomeCase{"failed", {"LevelFailed"}, false},
                      OutcomeCase{"the last enemy dies with the player", {"LevelFailed", "MissionComplete"}, false},
                      OutcomeCase{"the player dies after the last enemy", {"MissionComplete", "LevelFailed"}, true},
                      OutcomeCase{"completion reported twice", {"MissionComplete", "MissionComplete"}, true}));

// The HUD's completion sequence is started before the level fails. Running 2.5 seconds goes past
// both delays, 1.5 and 2, so had it not been stopped there would be a second screen and the
// selected level would have moved on.
TEST_F(LevelOutcome, TheHudsOwnSequencesStopWhenTheLevelEnds) {
    hud->startSequence("MissionCompleted");  // a HUD-owned sequence already under way
    controller->LevelFailed();
    run(2.5f);
    EXPECT_EQ(canvas->children().back()->name(), "MissionFailed");
    EXPECT_EQ(canvas->children().size(), 2u);
    EXPECT_EQ(MissionManager::Instance()->SelectedLevel, 0) << "the stopped sequence recorded no progress";
}

// The flag is set although nothing can be shown, so other code can still tell that the level is
// over; the missing HUD is logged once.
TEST_F(ControllerTest, WithoutAHudTheOutcomeIsStillRecorded) {
    build(kFive, "NON", {});
    controller->MissionComplete();
    EXPECT_TRUE(controller->isMissionComplete);
    EXPECT_EQ(logCount("InGameController: no InGameUIController to show the end of the level"), 1);
}

}  // namespace
