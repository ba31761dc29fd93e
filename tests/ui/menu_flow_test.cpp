// The whole menu as a player meets it: the consent gate, the tutorial, the stores with the
// wallet and the start of a mission, using taps and what the screens show.

#include "economy/store_manager.hpp"
#include "economy/weapons_store_controller.hpp"
#include "menu_fixture.hpp"
#include "mission/mission_manager.hpp"
#include "ui/main_ui_controller.hpp"
#include "ui/main_menu_tutorial.hpp"

using menu_test::MenuTest;

namespace {

// Follows a player through whole journeys: first start, return visit and a mission start whose
// scene cannot be loaded. Each journey begins at the consent gate, which moves on to the menu by a
// second scene switch, hence the extra frames after it. Taps and menu calls drive the screens,
// while the store and mission singletons outlive a scene load and carry weapons and the wanted
// screen into the next menu. A mission start first waits about a second and then loads on a worker
// thread, so the tests run 1.1 s before awaitLoad().
class MenuFlow : public MenuTest {};

TEST_F(MenuFlow, AFirstStartGoesFromTheConsentGateThroughTheStoreToTheGameplayScene) {
    load("Consent");
    // The gate stores this value itself when it opens, before the player has answered.
    EXPECT_EQ(prefs().getString("PrivacyPolicy"), "consentRequired");
    ASSERT_TRUE(active("/Canvas/ConsentPanel"));
    ASSERT_TRUE(tap("/Canvas/ConsentPanel/Window/ReadButton"));
    EXPECT_EQ(opened(), std::vector<std::string>{"https://routefire.example/privacy-policy"});
    EXPECT_TRUE(active("/Canvas/ConsentPanel"));
    ASSERT_TRUE(tap("/Canvas/ConsentPanel/Window/AcceptButton"));
    frames(2);
    ASSERT_EQ(world().sceneName(), "MainMenuUI");
    EXPECT_EQ(prefs().getString("PrivacyPolicy"), "Consented");

    // The tutorial leads: weapons, the MP5, buy, back, the briefing, start.
    run(0.3f);
    EXPECT_TRUE(active("/Canvas/TutorialPanel"));
    const char* steps[] = {"Step0", "Step1", "Step2", "Step3", "Step4", "Step5"};
    for (const char* step : steps) {
        const std::string path = std::string("/Canvas/TutorialPanel/") + step;
        ASSERT_TRUE(active(path)) << step;
        // The highlight does the real work of its step as well as moving the tutorial on: by the
        // third tap the MP5 is bought and equipped.
        ASSERT_TRUE(tap(path + "/Highlight")) << step;
        if (std::string(step) == "Step2") {
            EXPECT_EQ(prefs().getString("_Equiped"), "Rifle MP5");
            EXPECT_EQ(prefs().getInt("TotalCoins"), 1500 - 1200);
            EXPECT_EQ(text("/Canvas/TopBar/CashValue"), "300");
        }
        // The last tap starts the mission. Leaving before any frame runs lets the checks below see
        // the start of loading.
        if (std::string(step) == "Step5") break;
        run(0.3f);
    }
    EXPECT_TRUE(active("/Canvas/LoadingPanel"));
    auto* menu = component<MainUIController>("/Canvas");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->loadingStarted());
    run(1.1f);  // the wait and the loading-ad request come first
    ASSERT_TRUE(awaitLoad());
    EXPECT_EQ(world().sceneName(), "GamePlay_Final_2");
    // An object of the new scene shows that its content is there, not just its name.
    EXPECT_NE(find("/GameplayLoaded"), nullptr);
}

TEST_F(MenuFlow, AReturningPlayerGoesStraightToTheScreenNamedByCurrentMenu) {
    load("Consent");
    tap("/Canvas/ConsentPanel/Window/AcceptButton");
    frames(2);
    WeaponsStoreController::Instance()->PurchaseWeapon("Rifle M4");
    WeaponsStoreController::Instance()->EquipWeapon("Rifle M4");
    // Set before the next load, because the menu chooses its first screen from it as it starts.
    MissionManager::Instance()->CurrentMenu = "MissionSelection";
    load("Consent");
    // load() covers the switch to the gate. With consent stored the gate passes straight on, and
    // that second switch needs its own two frames.
    frames(2);
    ASSERT_EQ(world().sceneName(), "MainMenuUI");
    EXPECT_EQ(find("/Canvas/ConsentPanel"), nullptr);
    EXPECT_TRUE(active("/Canvas/MissionSelection"));
    EXPECT_FALSE(active("/Canvas/MainMenu"));
    run(0.3f);
    EXPECT_FALSE(active("/Canvas/TutorialPanel"));
    // The steps' own flags are read, since active() would be false for them merely because the
    // panel around them is hidden.
    for (const char* step : {"Step0", "Step1", "Step5"})
        EXPECT_FALSE(find(std::string("/Canvas/TutorialPanel/") + step)->activeSelf()) << step;
    auto* menu = component<MainUIController>("/Canvas");
    // The main menu lies beneath the opened screen in the history, which gives the back button
    // somewhere to go.
    EXPECT_EQ(menu->LastVisitScreens, (std::vector<std::string>{"MainMenu", "MissionSelection"}));
    tap("/Canvas/TopBar/BackButton");
    EXPECT_TRUE(active("/Canvas/MainMenu"));
    EXPECT_EQ(menu->LastVisitScreens, std::vector<std::string>{"MainMenu"});
}

TEST_F(MenuFlow, AGameplaySceneThatFailsToLoadLeavesTheMenuUsable) {
    prefs().setString("PrivacyPolicy", "Consented");
    // The prefs() call above has already copied the content. Removing the scene any earlier would
    // find no file, and the running game does not copy it back.
    ASSERT_TRUE(std::filesystem::remove(dir.file("content/scenes/GamePlay_Final_2.scene.json")));
    load("Consent");
    frames(2);
    // Without an equipped weapon StartGame shows a pop-up and never gets as far as loading.
    WeaponsStoreController::Instance()->EquipWeapon("Pistol M1911");
    auto* menu = component<MainUIController>("/Canvas");
    menu->OpenMenu("StartGame");
    run(1.1f);
    ASSERT_TRUE(awaitLoad());
    run(0.5f);
    EXPECT_EQ(world().sceneName(), "MainMenuUI");
    EXPECT_FALSE(active("/Canvas/LoadingPanel"));
    EXPECT_FALSE(menu->loadingStarted());
    EXPECT_EQ(logCount("did not load; the menu stays"), 1);
    // A start is ignored while one is under way, so the panel showing again proves that the failed
    // load cleared that state.
    menu->OpenMenu("StartGame");
    EXPECT_TRUE(active("/Canvas/LoadingPanel"));
}

}  // namespace
