// Broken or hostile content and settings around the menus: missing panels and labels, a
// missing consent panel, a page address that is not https, and the selection scene.

#include <fstream>
#include <set>

#include "economy/store_manager.hpp"
#include "menu_fixture.hpp"
#include "monetisation/ultimate_plugin_manager.hpp"
#include "ui/main_ui_controller.hpp"
#include "ui/mission_selection.hpp"

using menu_test::MenuTest;

namespace {

// Runs the menus on content with parts taken out or settings changed, and judges the result by the
// scene reached, the log lines, the saved values and the labels. The run starts at the first call
// to prefs() or world(), which also copies the content into the test's own directory, so a test
// may edit that copy and call restart() to have it read. Values a scene reads while it starts go
// into the prefs before load(). Presses are made through tap(), or by method name through call()
// where the scene has no button for them.
class MenuContent : public MenuTest {};

// One call by name: the component type to look for on the canvas, its bound method and the
// arguments, left empty for a method that takes none.
struct Press {
    const char* type;
    const char* method;
    std::vector<rf::Value> args;
};

TEST_F(MenuContent, AMenuWithoutItsPanelsAndLabelsLogsEachGapOnceAndKeepsRunning) {
    prefs().setString("PrivacyPolicy", "Consented");
    load("MainMenuUI");  // the persistent singletons
    prefs().setInt("TotalCoins", 0);  // nothing can be bought, so no weapon gets equipped
    load("BareMenu");
    ASSERT_EQ(world().sceneName(), "BareMenu");
    // The calls share one scene, so each meets the state left by those before it. Offers 7 and -1
    // lie outside the wallet's tables on either side, and the unknown-offer line is counted below
    // for 7.
    const std::vector<Press> presses = {
        {"MainUIController", "OpenScreen", {rf::Value(std::string("WeaponsScreen"))}},
        {"MainUIController", "OpenScreen", {rf::Value(std::string("MissionSelection"))}},
        {"MainUIController", "OpenMenu", {rf::Value(std::string("Settings"))}},
        {"MainUIController", "OpenMenu", {rf::Value(std::string("Store"))}},
        {"MainUIController", "OpenMenu", {rf::Value(std::string("QuitGamePanel"))}},
        {"MainUIController", "OpenMenu", {rf::Value(std::string("StartGame"))}},
        {"MainUIController", "BackButtonPressed", {}},
        {"MainUIController", "ShowRewardVideos", {}},
        {"MainUIController", "ShowVideoIFAvailble", {}},
        {"MainUIController", "MusicClicked", {}},
        {"MainUIController", "SoundClicked", {}},
        {"MainUIController", "DisablFreeCashPopUp", {}},
        {"MainUIController", "NoBtnPressed", {}},
        {"WeaponUIController", "NextWeopon", {}},
        {"WeaponUIController", "PreWeapon", {}},
        {"WeaponUIController", "PurchaseWeapon", {}},
        {"WeaponUIController", "PurchaseGrenade", {}},
        {"WeaponUIController", "SetWeaponToMP5ForTutorial", {}},
        {"MainMenuTutorial", "ShowNextStep", {}},
        {"MissionManagerUI", "SelectedMission", {rf::Value(std::string("Night Ops"))}},
        {"MissionManagerUI", "SelectNextLevel", {}},
        {"MissionManagerUI", "RateUsPop", {}},
        {"StoreController", "MediKitClicked", {rf::Value(0)}},
        {"StoreController", "MediKitClicked", {rf::Value(7)}},
        {"StoreController", "MediKitClicked", {rf::Value(-1)}},
    };
    rf::SceneObject* canvas = find("/Canvas");
    ASSERT_NE(canvas, nullptr);
    // Lines written before this index come from loading the scenes and stay out of the check for
    // repeats. The logCount() checks further down still search the whole log.
    const std::size_t before = world().log().lines().size();
    // The first round lets each gap be reported, and the second meets the same gaps again. A
    // report that is not remembered shows up as a repeated line.
    for (int round = 0; round < 2; ++round)
        for (const Press& p : presses) {
            rf::Component* c = nullptr;
            for (const auto& each : canvas->components())
                if (each->typeName() == p.type) c = each.get();
            // A missing component ends the test here, before the pointer is used by call().
            ASSERT_NE(c, nullptr) << p.type;
            call(*c, p.method, p.args);
            // About 18 frames pass between presses, so that work a press puts off runs, and logs,
            // before the next one.
            run(0.3f);
        }
    EXPECT_EQ(logCount("fault:"), 0);
    const std::vector<std::string> lines(world().log().lines().begin() + static_cast<long>(before),
                                         world().log().lines().end());
    // The ad networks report every load and show (a video offered twice plays twice): only the
    // game's own lines count here.
    auto fromAdNetwork = [](const std::string& l) {
        // Searching backwards from position 0 can match only at the start of the line, so a game
        // line with "The ad " somewhere in its middle still counts.
        for (const char* prefix : {"ads: ", "Handle", "Interstitial ad", "RewardedVideo ad", "Rewarded video ad", "The ad "})
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    };
    std::set<std::string> distinct;
    std::string repeated;
    std::size_t counted = 0;
    for (const std::string& l : lines) {
        if (fromAdNetwork(l)) continue;
        ++counted;
        // insert() gives false in its second member when the line is already in the set. Such
        // lines are gathered so that a failure names them.
        if (!distinct.insert(l).second) repeated += "\n  " + l;
    }
    // The two numbers agree only without repeats: twelve lines with one of them doubled would give
    // 11 distinct against 12 counted.
    EXPECT_EQ(distinct.size(), counted) << "a gap was reported twice:" << repeated;
    EXPECT_EQ(logCount("SoundSettingPanel is not set"), 1);
    // The screen was asked for once in each round, so a count of one shows that the second request
    // stayed silent.
    EXPECT_EQ(logCount("\"WeaponsScreen\" is not one of MenuScreens"), 1);
    EXPECT_EQ(logCount("medikit offer 7 is not in the wallet's tables"), 1);
    EXPECT_EQ(logCount("AlWeapons is empty"), 1);
    EXPECT_EQ(logCount("/Canvas: PopUp is not set"), 1);
    EXPECT_EQ(logCount("PopUp is not set; the rate-us pop-up is not shown"), 1);
    EXPECT_EQ(logCount("GenericPopUp is not set"), 1);
}

TEST_F(MenuContent, AGateWithoutAConsentPanelGoesOnToTheMenuWhateverIsStored) {
    // The empty case has to come first. The prefs file outlives restart() and nothing here removes
    // a key, so after a later case the "nothing stored" state could not be reached.
    for (const char* stored : {"", "consentRequired", "Consented"}) {
        restart();
        // The empty string stands for a key this test has not written, not for an empty value
        // stored under it.
        if (*stored != '\0') prefs().setString("PrivacyPolicy", stored);
        load("ConsentWithoutPanel");
        EXPECT_EQ(world().sceneName(), "MainMenuUI") << stored;
    }
}

TEST_F(MenuContent, APageAddressThatIsNotHttpsIsRefusedWithOneLogLine) {
    // A user settings file of the same shape overrides the built-in addresses.
    prefs();
    // The prefs() call above has started a run, which put the content in place, so there is a file
    // to edit. The restart below copies content only when the directory is missing and therefore
    // keeps the edit.
    const std::string settings = dir.file("content/settings.json");
    std::ifstream in(settings);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "https://routefire.example/privacy-policy";
    // Without a match, replace() would be given npos as its position and throw std::out_of_range.
    // The assertion ends the test with a clear failure instead.
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "http://routefire.example/privacy-policy");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the restart reads it.
    std::ofstream(settings) << text;
    restart();
    load("Consent");
    ASSERT_TRUE(tap("/Canvas/ConsentPanel/Window/ReadButton"));
    // Nothing may reach the browser, while the panel stays open and its accept button still leads
    // on to the menu.
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(logCount("http://routefire.example/privacy-policy"), 1);
    EXPECT_TRUE(active("/Canvas/ConsentPanel"));
    ASSERT_TRUE(tap("/Canvas/ConsentPanel/Window/AcceptButton"));
    frames(3);
    EXPECT_EQ(world().sceneName(), "MainMenuUI");
}

TEST_F(MenuContent, AWatchedFreeCashVideoPaysAndShowsTheCompletePanel) {
    prefs().setString("PrivacyPolicy", "Consented");
    load("MainMenuUI");
    // Reporting the finished video directly makes the test independent of a loaded ad. A fresh
    // prefs file holds 1500 coins, so the expected 1700 means a reward of 200.
    UltimatePluginManager::Instance()->OnVideoComplete("FreeCash");
    EXPECT_EQ(prefs().getInt("TotalCoins"), 1700);
    EXPECT_EQ(text("/Canvas/TopBar/CashValue"), "1700");
    EXPECT_EQ(text("/Canvas/GunStore/TotalCash"), "TOTAL CASH:1700");
    EXPECT_TRUE(active("/Canvas/FreeCashPanel/Window/VideoComplete"));
    // The object's own flag is read here, because activeInHierarchy() would also be false if only
    // a parent were hidden.
    EXPECT_FALSE(find("/Canvas/FreeCashPanel/Window/VideoFailed")->activeSelf());
    EXPECT_FALSE(UltimatePluginManager::Instance()->bannerShown()) << "the menu hides the banner it asked for";
}

TEST_F(MenuContent, BuyingMedikitsKeepsTheMenuBalancesTrue) {
    prefs().setString("PrivacyPolicy", "Consented");
    load("MainMenuUI");
    ASSERT_TRUE(tap("/Canvas/MainMenu/StoreButton"));
    ASSERT_TRUE(tap("/Canvas/StorePanel/Window/Offer1/BuyButton"));
    // From the 1500 coins of a fresh file, a balance of 500 means the first offer costs 1000. The
    // three labels below must all follow that one purchase, including the two on screens other
    // than the store.
    EXPECT_EQ(prefs().getInt("TotalCoins"), 500);
    EXPECT_EQ(prefs().getInt("mediKitPack"), 2 + 3);
    EXPECT_EQ(text("/Canvas/StorePanel/Window/Cash"), "TOTAL CASH 500");
    EXPECT_EQ(text("/Canvas/TopBar/CashValue"), "500");
    EXPECT_EQ(text("/Canvas/GunStore/TotalCash"), "TOTAL CASH:500");
}

TEST_F(MenuContent, TheSelectionSceneLoadsTheGameplaySceneWithItsSliderFollowing) {
    load("LevelSelection");
    ASSERT_TRUE(tap("/Canvas/LevelModeButton"));
    // A scene switch takes effect at the end of a frame, so two frames give a wrong one time to
    // show before the name is checked.
    frames(2);
    EXPECT_EQ(world().sceneName(), "LevelSelection");
    ASSERT_TRUE(tap("/Canvas/SurvivalButton"));
    EXPECT_TRUE(active("/Canvas/LoadingPanel"));
    // This load parses on a worker thread, so a fixed number of frames would not be enough to wait
    // for it.
    ASSERT_TRUE(awaitLoad());
    EXPECT_EQ(world().sceneName(), "GamePlay_Final_2");
    // The gameplay scene has replaced the selection scene, which must be loaded again before its
    // back button can be tapped.
    load("LevelSelection");
    ASSERT_TRUE(tap("/Canvas/BackButton"));
    frames(2);
    EXPECT_EQ(world().sceneName(), "MainMenuUI");
}

}  // namespace
