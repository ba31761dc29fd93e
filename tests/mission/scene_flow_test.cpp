// The fixture menu and gameplay scenes played as the game plays them: a fresh install, the
// menu entered again, and levels completed and failed.

#include <map>

#include "core/object.hpp"
#include "economy/sound_controller.hpp"
#include "economy/store_manager.hpp"
#include "economy/weapons_store_controller.hpp"
#include "mission/in_game_controller.hpp"
#include "mission/level_manager.hpp"
#include "mission/mission_manager.hpp"
#include "platform/fps/fps.hpp"
#include "mission_fixture.hpp"
#include "monetisation/ultimate_plugin_manager.hpp"
#include "platform/widgets/text.hpp"

using mission_test::MissionTest;

namespace {

// Plays the fixture scenes through one path: the menu scene sets up the store and the singletons,
// play() opens the gameplay scene and taps, and the director and the in-game controller then run
// the level picked by the stored progress. The menu's singletons survive a scene load while the
// in-game controller goes with its scene, so tests that need progress load the menu first and read
// the controller again after a load. Outcomes are read from the prefs, the audio history, the
// scene's objects and the sent events.
class SceneFlow : public MissionTest {
protected:
    // Looked up at each call and not cached, because loading a scene replaces the object behind
    // it.
    Level_Manager* director() { return Level_Manager::lvlManager(); }
    InGameController* game() { return InGameController::Instance(); }
    // The path must name an object that carries a Text; neither lookup is checked before it is
    // dereferenced.
    std::string text(const std::string& path) { return world().find(path)->getComponent<rf::Text>()->text; }
    // Loads the gameplay scene and taps to play.
    void play() {
        load("GamePlay_Final_2");
        frame();  // the director sets up at its first frame
        // The asserts end play() itself and not the test that called it, so here they guard the
        // tap below.
        ASSERT_NE(game(), nullptr);
        ASSERT_NE(director(), nullptr);
        world().sendToObject(*world().find("/Canvas"), "TAPTOPlay");
    }
};

// The whole store is compared, so an extra key fails the test just as a missing or changed one
// does.
TEST_F(SceneFlow, AFreshInstallWritesExactlyTheFirstRunValues) {
    load("MainMenuUI");
    const std::map<std::string, rf::PrefValue> expected{
        {"Bonus Mission", 0},
        {"CurrentUnLockedMission", std::string("Story Mission")},
        {"InitialGrenade", 2},
        {"Pistol M1911", std::string("NON")},
        {"Rifle AK47", std::string("NON")},
        {"Rifle M4", std::string("NON")},
        {"Rifle MP5", std::string("NON")},
        {"SHOTGUN", std::string("NON")},
        {"SetInitialCurrency", std::string("Set")},
        {"SetWeaponsRef", std::string("Set")},
        {"Story Mission", 0},
        {"Survival Mission", 0},
        {"TotalCoins", 1500},
        {"TotalXP", 0},
        {"_Equiped", std::string("NON")},
        {"mediKitPack", 2},
    };
    // Copied into a map so that the order in which the store lists its entries does not matter.
    std::map<std::string, rf::PrefValue> stored;
    for (const rf::PrefEntry& e : prefs.entries()) stored[e.key] = e.value;
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(MissionManager::Instance()->SelectedLevel, 0);
    EXPECT_EQ(MissionManager::Instance()->CurrentMenu, "MainMenu");
    // The list names the common base type so that one loop can check five different classes.
    // Persistence is what the next test builds on: these objects must outlive the scene that made
    // them.
    for (rf::Component* c : std::initializer_list<rf::Component*>{
             MissionManager::Instance(), StoreManager::Instance(), WeaponsStoreController::Instance(),
             SoundController::Instance(), UltimatePluginManager::Instance()}) {
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->object().persistent()) << c->typeName();
    }
    // The music is looked for after a frame, as it does not start with the load itself.
    frame();
    ASSERT_FALSE(audio->history().empty());
    EXPECT_EQ(audio->history().front().clip, "MainMenuMusic");
    EXPECT_EQ(audio->history().front().volume, 0.4f);
}

TEST_F(SceneFlow, EnteringTheMenuAgainKeepsTheFirstSingletonsAndTheStore) {
    load("MainMenuUI");
    MissionManager* missions = MissionManager::Instance();
    // Both values differ from what a fresh menu load gives (0 and "MainMenu"), so a manager that
    // was set up afresh would show.
    missions->SelectedLevel = 2;
    missions->CurrentMenu = "MissionSelection";
    // Moves the store off its first-run state of 1500 coins and an unowned SHOTGUN; a first-run
    // setup that ran twice would put those values back.
    StoreManager::Instance()->addCoins(100);
    WeaponsStoreController::Instance()->PurchaseWeapon("SHOTGUN");
    // Taken after the edits and before the second load, so a difference found later comes from
    // that load or its frame.
    const auto before = prefs.entries();
    load("MainMenuUI");
    frame();
    int managers = 0;
    world().visitAll([&](rf::SceneObject& o) {
        // The comparison adds 1 for an object with the component and 0 otherwise.
        managers += o.getComponent<MissionManager>() != nullptr;
        return true;
    });
    EXPECT_EQ(managers, 1) << "the duplicate destroyed itself";
    // Compares addresses: the first object itself must survive, not an equal copy.
    EXPECT_EQ(MissionManager::Instance(), missions);
    EXPECT_EQ(missions->SelectedLevel, 2);
    EXPECT_EQ(missions->CurrentMenu, "MissionSelection");
    const auto after = prefs.entries();
    // Must stop the test on a mismatch, since the loop indexes both lists by the size of one.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].key, before[i].key);
        EXPECT_EQ(after[i].value, before[i].value) << after[i].key;
    }
}

TEST_F(SceneFlow, ACompletedLevelRecordsProgressAndTheNextPlayTakesTheNextLevel) {
    load("MainMenuUI");
    // Bought before it is equipped, because a fresh install stores "NON" for this rifle.
    WeaponsStoreController::Instance()->PurchaseWeapon("Rifle M4");
    WeaponsStoreController::Instance()->EquipWeapon("Rifle M4");
    frame();  // the menu music starts
    // Cleared after the menu music has started, so the history compared below begins with the
    // change of scene.
    audio->clearHistory();
    play();
    std::vector<std::string> played;
    for (const rf::AudioEvent& e : audio->history())
        played.push_back(std::string(rf::audioEventKindName(e.kind)) + " " + e.clip + "@" + rf::formatFloat(e.volume));
    EXPECT_EQ(played, (std::vector<std::string>{"Stop MainMenuMusic@0.4", "Play InGameMusic@0.3",
                                                "PlayOneShot ButtonClick@0.3"}))
        << "the mission music replaces the menu music; the tap clicks";
    EXPECT_EQ(text("/Canvas/TapToPlay/Title"), "MISSION NO 1");
    EXPECT_EQ(text("/Canvas/TapToPlay/Msg"), "Clear the checkpoint");
    EXPECT_EQ(world().time().timeScale, 1.0f) << "tapped";
    frame();
    auto* holder = world().find("/Player")->getComponent<rf::WeaponHolder>();
    EXPECT_EQ(holder->currentIndex(), 1) << "the equipped Rifle M4";
    EXPECT_EQ(game()->TotalEnmey, 6);
    EXPECT_EQ(text("/Canvas/EnemyLeft"), "6");

    // CurrentWave reads 0, 1 and 2 ahead of the three calls, so the third call clears the last
    // wave and completes the mission.
    for (int wave = 0; wave < 3; ++wave) {
        EXPECT_EQ(director()->CurrentWave, wave);
        world().sendToObject(*world().find("/LevelManager"), "StartNextWaveForTesting");
        frame();
    }
    EXPECT_TRUE(game()->isMissionComplete);
    EXPECT_EQ(text("/Canvas/EnemyLeft"), "0");
    EXPECT_EQ(world().find("/LevelsRoot/Level0/Wave0")->children().size(), 0u) << "soldiers removed themselves";
    // Comparing the whole list also proves the event was sent once. It carries the zero-based
    // index 0, while the title on screen says "MISSION NO 1".
    EXPECT_EQ(UltimatePluginManager::Instance()->sentEvents, std::vector<std::string>{"LevelComplete 0"});
    // The panel and the saved progress are checked 2.1 s after completion, not in the frame that
    // ends the last wave.
    run(2.1f);
    EXPECT_NE(world().find("/Canvas/MissionCompleted"), nullptr);
    // Finishing index 0 stores 1, and the selection follows it; the second play() below therefore
    // opens level 1, titled "MISSION NO 2".
    EXPECT_EQ(prefs.getInt("Story Mission"), 1);
    EXPECT_EQ(MissionManager::Instance()->SelectedLevel, 1);
    EXPECT_EQ(MissionManager::Instance()->CurrentMenu, "MissionSelection");

    // Next: the menu, then the gameplay scene again plays level 1 with its troop vehicle.
    load("MainMenuUI");
    EXPECT_EQ(game(), nullptr) << "the controller went with its scene";
    play();
    EXPECT_EQ(director()->CurrentLevelNO, 1);
    EXPECT_EQ(game()->levelNo, 1);
    EXPECT_EQ(text("/Canvas/TapToPlay/Title"), "MISSION NO 2");
    EXPECT_TRUE(world().find("/LevelsRoot/Level1")->activeSelf());
    EXPECT_FALSE(world().find("/LevelsRoot/Level0")->activeSelf());
    auto* truck = world().find("/LevelsRoot/Level1/Truck")->getComponent<rf::PathMover>();
    // Checked before the wave starts as well, so the movement below can only come from starting
    // wave 1.
    EXPECT_FALSE(truck->isMoving());
    director()->StartNextWaveForTesting();
    EXPECT_TRUE(truck->isMoving()) << "wave 1 comes by truck";
}

TEST_F(SceneFlow, AFailedLevelKeepsTheSelectionAndIsPlayedAgain) {
    load("MainMenuUI");
    play();
    // One death is counted before the failure, so the full 6 enemies on the replay show that the
    // count began anew.
    director()->EnemyDead();
    world().sendToObject(*world().find("/GameManager"), "LevelFailed");
    // Comes after LevelFailed on purpose: clearing a wave in a lost level must not turn it into a
    // completed one.
    director()->StartNextWaveForTesting();  // the last enemies die after the player
    run(1.6f);
    EXPECT_TRUE(game()->isGameOver);
    EXPECT_FALSE(game()->isMissionComplete);
    EXPECT_NE(world().find("/Canvas/MissionFailed"), nullptr);
    EXPECT_EQ(world().find("/Canvas/MissionCompleted"), nullptr);
    EXPECT_FALSE(world().find("/Canvas/PlayerHud")->activeSelf());
    EXPECT_EQ(prefs.getInt("Story Mission"), 0);
    EXPECT_EQ(MissionManager::Instance()->SelectedLevel, 0);
    EXPECT_EQ(UltimatePluginManager::Instance()->sentEvents, std::vector<std::string>{"LevelFailed 0"});

    // Loads the gameplay scene straight from the failed one, without the menu; the selection lives
    // on in the persistent manager.
    play();  // replay
    EXPECT_EQ(director()->CurrentLevelNO, 0);
    EXPECT_FALSE(game()->isGameOver) << "a new scene, a new controller";
    EXPECT_EQ(game()->TotalEnemyLeft, 6);
}

TEST_F(SceneFlow, TheRideLevelSeatsThePlayer) {
    // Written before the menu loads, so that the stored progress of 2 is there when the selection
    // is made and play() opens level 2.
    prefs.setString("CurrentUnLockedMission", "Story Mission");
    prefs.setInt("Story Mission", 2);
    load("MainMenuUI");
    play();
    EXPECT_EQ(director()->CurrentLevelNO, 2);
    ASSERT_TRUE(director()->PlayerObject);
    // The seat must be the direct parent, so that the player is carried along when the jeep moves.
    EXPECT_EQ(director()->PlayerObject->parent(), world().find("/LevelsRoot/Level2/Jeep/Seat"));
    auto* jeep = world().find("/LevelsRoot/Level2/Jeep")->getComponent<rf::PathMover>();
    run(1.0f);
    EXPECT_TRUE(jeep->isMoving());
}

// With no menu scene there are no menu singletons. Both controllers must report that once and go
// on, with level 0 as the fallback, and waves must still advance from 0 to 1.
TEST_F(SceneFlow, TheGameplaySceneAloneStillPlays) {
    load("GamePlay_Final_2");
    frame();
    EXPECT_EQ(logCount("Level_Manager: no MissionManager (the menu scene was not loaded); playing level 0"), 1);
    EXPECT_EQ(logCount("InGameController: no WeaponsStoreController; no weapon is equipped"), 1);
    ASSERT_NE(director(), nullptr);
    director()->StartNextWaveForTesting();
    EXPECT_EQ(director()->CurrentWave, 1);
}

}  // namespace
