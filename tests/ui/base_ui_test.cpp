/*
 * Checks the panel component that runs the result screen: paying the reward, counting the rows up,
 * bringing in the buttons, freezing time and loading the next scene. ResultScreen ends a level
 * through the HUD's own sequence and returns once the screen is up, so later times in its tests
 * count from that moment. The last tests use the same component as a bare panel and as the pause
 * panel. Scene loads show up only after a further step, which is why the tests step before they
 * read the scene name.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/method_call.hpp"
#include "monetisation/custom_ads_controller.hpp"
#include "monetisation/custom_ads_url.hpp"
#include "support/temp_dir.hpp"
#include "ui/base_ui.hpp"
#include "ui_fixture.hpp"

namespace {

using ui_test::HudTest;

// Adds to the HUD fixture a way to end a level, lookups on the result screen, and the wallet
// balances from just before the end. Payments are checked as differences from those balances, so
// the starting amounts do not matter.
class ResultScreen : public HudTest {
protected:
    // A level of `enemies` soldiers, `left` of them still standing, ends as `status`; the
    // result screen is up when this returns.
    void endLevel(const char* status, int enemies = 10, int left = 0, int reward = 500, int xp = 50) {
        // A fatal failure inside a helper only leaves that helper, so this wrapper is needed to
        // stop here as well.
        ASSERT_NO_FATAL_FAILURE(setUpLevel());
        MissionManager::Mission& m = missions->TotalMissions[0];
        // The figures below are written into the first mission, so that one has to be the selected
        // mission.
        ASSERT_EQ(m.MissionName, missions->GetSelectedMission());
        m.reward[0] = reward;
        m.Xp[0] = xp;
        controller->TotalEnmey = enemies;
        controller->TotalEnemyLeft = left;
        // Read before the sequence starts, because the reward is already in the wallet when the
        // screen first appears.
        coinsBefore = wallet->GetTotalCoins();
        xpBefore = wallet->GetTotalXP();
        // Anything but "Failed" takes the completed path, which waits 2 s for its screen instead
        // of 1.5 s.
        const bool failed = std::string(status) == "Failed";
        hud->startSequence(failed ? hud->LevelFailed() : hud->MissionCompleted());
        runFor(failed ? 1.5f : 2.0f);
        step();
        ASSERT_NE(screen(), nullptr);
    }
    // A missing row gives "<missing>", which keeps it apart from a row that is there but still
    // empty.
    std::string row(const char* name) {
        rf::SceneObject* o = part(std::string("LeftSidePanel/") + name + "/Value");
        return o ? o->getComponent<rf::Text>()->text : "<missing>";
    }
    bool shown(const std::string& path) {
        rf::SceneObject* o = part(path);
        // Looks at the whole parent chain, so a row inside a hidden panel counts as not shown.
        return o != nullptr && o->activeInHierarchy();
    }
    int coinsBefore = 0;
    int xpBefore = 0;
};

// The amounts paid and the texts shown are separate fields because they can differ, as with
// fractions and negative rewards.
struct PayCase {
    const char* status;
    int enemies, left, reward, xp;
    int paidCash, paidXp;
    const char *kills, *cashText, *xpText;
};

class Payment : public ResultScreen, public ::testing::WithParamInterface<PayCase> {};

TEST_P(Payment, TheRewardIsPaidAtTheStartAndTheRowsEndAtTheirTotals) {
    const PayCase& c = GetParam();
    endLevel(c.status, c.enemies, c.left, c.reward, c.xp);
    EXPECT_EQ(wallet->GetTotalCoins(), coinsBefore + c.paidCash) << "paid before anything is shown";
    EXPECT_EQ(wallet->GetTotalXP(), xpBefore + c.paidXp);
    EXPECT_FALSE(shown("LeftSidePanel"));
    runFor(9.0f);
    EXPECT_EQ(row("TotalKill"), c.kills);
    EXPECT_EQ(row("TotalReward"), c.cashText);
    EXPECT_EQ(row("TotalXP"), c.xpText);
    EXPECT_EQ(wallet->GetTotalCoins(), coinsBefore + c.paidCash) << "paid once";
}

// Kills are enemies minus those left, 10 - 6 = 4. The failed rows come to a fifth of the full
// figures: 500 shows and pays 100, while 37 shows 7.4 and pays the whole part, 7. A negative
// reward is shown as it is but takes nothing from the wallet.
INSTANTIATE_TEST_SUITE_P(
    Table, Payment,
    ::testing::Values(PayCase{"Complete", 10, 0, 1000, 200, 1000, 200, "10", "1000", "200"},
                      PayCase{"Failed", 10, 6, 500, 50, 100, 10, "4", "100", "10"},
                      PayCase{"Failed", 10, 6, 500, 37, 100, 7, "4", "100", "7.4"},
                      PayCase{"Complete", 3, 0, 0, 0, 0, 0, "3", "0", "0"},
                      PayCase{"Complete", 3, 0, -100, -5, 0, 0, "3", "-100", "-5"}));

TEST(BaseUINumbers, PrintUpToSevenSignificantDigitsWithoutTrailingZeros) {
    // 7.4f is stored as roughly 7.4000001, so its row passes only if the digits past the seventh
    // are dropped.
    const std::pair<float, const char*> cases[] = {
        {12.0f, "12"}, {100.0f, "100"}, {7.4f, "7.4"}, {0.0f, "0"}, {1234567.0f, "1234567"}, {-20.0f, "-20"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(BaseUI::formatNumber(value), text) << value;
}

TEST_F(ResultScreen, TheShowRunsInItsOrderAndFreezesOneSecondAfterTheLastButton) {
    endLevel("Complete");
    runFor(0.3f);
    EXPECT_FALSE(shown("LeftSidePanel"));
    runFor(0.4f);  // 0.7 s
    EXPECT_TRUE(shown("LeftSidePanel"));
    EXPECT_FALSE(shown("RightSidePanel"));
    runFor(0.5f);  // 1.2 s
    EXPECT_TRUE(shown("RightSidePanel"));
    EXPECT_FALSE(shown("LeftSidePanel/TotalKill"));
    runFor(0.5f);  // 1.7 s
    EXPECT_TRUE(shown("LeftSidePanel/TotalKill"));
    // The row appears first and its count starts later, so for a moment its value is empty.
    EXPECT_EQ(row("TotalKill"), "");
    runFor(0.4f);  // 2.1 s: kills done in one frame
    EXPECT_EQ(row("TotalKill"), "10");
    EXPECT_TRUE(shown("LeftSidePanel/TotalXP"));
    runFor(0.8f);  // 2.9 s: experience under way
    // Neither empty nor the final 50 means the count was caught part way.
    const std::string midXp = row("TotalXP");
    EXPECT_NE(midXp, "");
    EXPECT_NE(midXp, "50");
    EXPECT_FALSE(shown("LeftSidePanel/TotalReward"));

    // Buttons: Next, Replay, Home in that order, 0.5 s apart, then 1 s to the freeze.
    const char* buttons[] = {"RightSidePanel/NextButton", "RightSidePanel/ReplayButton", "RightSidePanel/HomeButton"};
    float t = 2.9f;
    // Steps frame by frame to find the moment the first button appears, since the later checks are
    // measured from it. The 10 s limit ends the loop if it never does.
    while (!shown(buttons[0]) && t < 10.0f) {
        step();
        t += 1.0f / 60;
    }
    ASSERT_TRUE(shown(buttons[0]));
    EXPECT_EQ(row("TotalReward"), "500") << "the cash count is over before the buttons";
    EXPECT_FALSE(shown(buttons[1]));
    // The checks sit on both sides of each due time. Counted from the first button, the second is
    // due at 0.5 s and is looked for at 0.45 and 0.55; the third is due at 1.0 and seen at 1.05;
    // the freeze is due at 2.0 and checked at 1.95 and 2.15.
    runFor(0.45f);
    EXPECT_FALSE(shown(buttons[1]));
    runFor(0.1f);
    EXPECT_TRUE(shown(buttons[1]));
    EXPECT_FALSE(shown(buttons[2]));
    runFor(0.5f);
    EXPECT_TRUE(shown(buttons[2]));
    runFor(0.9f);
    EXPECT_EQ(scale(), 1.0f) << "not frozen 0.9 s after the last button";
    runFor(0.2f);
    EXPECT_EQ(scale(), 0.0f) << "frozen 1 s after it";
}

TEST_F(ResultScreen, TheEndOfMissionAdIsRequestedAfterTheCountAndFallsBackToAHouseAd) {
    endLevel("Complete");
    runFor(4.5f);
    // At 4.5 s no ad object exists yet; by 8.5 s there is exactly one.
    EXPECT_TRUE(w().findObjectsOfType<CustomAdsURL>().empty());
    runFor(4.0f);
    EXPECT_EQ(w().findObjectsOfType<CustomAdsURL>().size(), 1u);
}

TEST_F(ResultScreen, HomePressedTwiceLoadsTheMenuOnceOnItsMainScreen) {
    endLevel("Complete");
    runFor(9.0f);
    // Time has to be frozen at this point, or the later check that Home sets it running would
    // prove nothing.
    ASSERT_EQ(scale(), 0.0f);
    const int countdown = CustomAdsController::showAdAfter3Load();
    screen()->Home();
    // Still in the same frame, so the old scene is in place and the second press reaches a screen
    // whose load has already begun. It is refused with a log line.
    screen()->Home();
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_EQ(missions->CurrentMenu, "MainMenu");
    EXPECT_EQ(CustomAdsController::showAdAfter3Load(), countdown - 1) << "one load, one count";
    EXPECT_EQ(logged("a scene load is already under way"), 1);
    step();
    EXPECT_EQ(w().sceneName(), "MainMenuUI");
    EXPECT_EQ(wallet->GetTotalCoins(), coinsBefore + 500) << "no second payment";
}

struct LoadCase {
    const char* button;
    const char* scene;
    const char* menuAfter;
};

class LoadButtons : public ResultScreen, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadButtons, EachButtonLoadsItsSceneWithTimeRunning) {
    const LoadCase& c = GetParam();
    endLevel("Complete");
    runFor(9.0f);
    std::string error;
    // Calls the method by its name, the way a button binding does, so a method that is not
    // registered fails here too.
    ASSERT_TRUE(rf::callMethod(*screen(), c.button, {}, error)) << error;
    EXPECT_EQ(scale(), 1.0f);
    step();
    EXPECT_EQ(w().sceneName(), c.scene);
    // Looked up again through Instance(), so the check does not rely on the fixture's pointer
    // surviving the scene change.
    EXPECT_EQ(MissionManager::Instance()->CurrentMenu, c.menuAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, LoadButtons,
                         ::testing::Values(LoadCase{"Home", "MainMenuUI", "MainMenu"},
                                           LoadCase{"LoadNextLevel", "MainMenuUI", "MissionSelection"}));

TEST_F(ResultScreen, AReplayThatCannotLoadLeavesTheOtherButtonsWorking) {
    // The shipped content without its gameplay scene: there is nothing to replay.
    rf::test::TempDir content;
    std::filesystem::copy(ROUTEFIRE_CONTENT_DIR, content.path(), std::filesystem::copy_options::recursive);
    // remove returns false when there was no such file, so this also proves that the scene really
    // was in the copy.
    ASSERT_TRUE(std::filesystem::remove(content.path() / "scenes" / "GamePlay_Final_2.scene.json"));
    // Has to be set before endLevel, which builds the level from this folder.
    contentDir = content.path().string();
    endLevel("Complete");
    runFor(9.0f);
    screen()->Replay();
    EXPECT_EQ(scale(), 1.0f);
    // The failed replay must not leave the load marked as started, or LoadNextLevel below would be
    // refused as a second load.
    EXPECT_FALSE(screen()->loadStarted());
    screen()->LoadNextLevel();
    step();
    EXPECT_EQ(w().sceneName(), "MainMenuUI");
    EXPECT_TRUE(w().findObjectsOfType<BaseUI>().empty()) << "the menu replaced the gameplay objects";
}

TEST_F(ResultScreen, WithALoadingBarTheLoadRunsInTheBackgroundAndFillsTheBar) {
    endLevel("Complete");
    runFor(9.0f);
    rf::Image* bar = w().createObject("Bar", canvas)->addComponent<rf::Image>();
    // Set before the load is asked for, since having a bar is what selects the background load.
    screen()->LoadingBar = bar;
    screen()->LoadNextLevel();
    // A background load takes no fixed number of frames, so this steps until the scene changes and
    // gives up after 20000.
    for (int i = 0; i < 20000 && w().sceneName() != "MainMenuUI"; ++i) step();
    EXPECT_EQ(w().sceneName(), "MainMenuUI");
}

TEST_F(ResultScreen, TheFailedScreensVideoOfferWithoutAVideoShowsTheFailedPopUp) {
    endLevel("Failed", 10, 4);
    runFor(9.0f);
    EXPECT_FALSE(shown("VideoFailedPopUp"));
    screen()->ShowRewardVideosGrenade();
    EXPECT_TRUE(shown("VideoFailedPopUp"));
    screen()->ClosePopUps();
    EXPECT_FALSE(shown("VideoFailedPopUp"));
}

TEST_F(ResultScreen, AWatchedGameOverVideoShowsTheRewardPopUpAndRefreshesTheHud) {
    endLevel("Failed", 10, 4);
    const int before = wallet->GetGrenadeCount();
    // Reports the video as watched without playing one. The string says which offer it was for,
    // and this one pays two grenades.
    ads->OnVideoComplete("GrenadeOnGameOver");
    EXPECT_EQ(wallet->GetGrenadeCount(), before + 2);
    EXPECT_TRUE(shown("RewardPopUp"));
    EXPECT_EQ(grenades->text, std::to_string(before + 2));
}

TEST_F(ResultScreen, ASecondShowOnTheSameScreenPaysNothingMore) {
    endLevel("Complete");
    // endLevel has already run the show once on this screen, so this is the second run. It must
    // leave the total at one reward of 500 and log the refusal.
    hud->startSequence(screen()->GameStatusUI("Complete"));
    runFor(9.0f);
    EXPECT_EQ(wallet->GetTotalCoins(), coinsBefore + 500);
    EXPECT_EQ(logged("has already paid its reward"), 1);
}

TEST_F(HudTest, AScreenWithoutButtonsNeverFreezesTime) {
    setUpLevel();
    // The empty setup function leaves all the panel's references unset, so there are no buttons
    // whose arrival could lead to the freeze.
    BaseUI* bare = build<BaseUI>("Bare", [](BaseUI&) {}, canvas);
    hud->startSequence(bare->GameStatusUI("Complete"));
    runFor(10.0f);
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_EQ(logged("has no PanelButtons"), 1);
}

TEST_F(HudTest, WithoutAMissionControllerTheShowPaysNothing) {
    setUpLevel();
    w().destroy(&controller->object());
    // Lets the destruction take effect before the show looks for a controller.
    step();
    const int before = wallet->GetTotalCoins();
    BaseUI* bare = build<BaseUI>("Bare", [](BaseUI&) {}, canvas);
    hud->startSequence(bare->GameStatusUI("Complete"));
    runFor(1.0f);
    EXPECT_EQ(wallet->GetTotalCoins(), before);
    EXPECT_EQ(logged("no mission controller"), 1);
}

TEST_F(HudTest, ThePausePanelsResumeWithNoHudRemovesThePanelItself) {
    setUpLevel();
    // Past the first 3 s of play, during which a pause press is delayed; after them the panel
    // opens at once.
    runFor(3.1f);
    hud->pauseClicked();
    BaseUI* pause = screen();
    ASSERT_NE(pause, nullptr);
    rf::SceneObject* panel = &pause->object();
    // Detached first, because destroying the canvas would otherwise take the panel along with the
    // HUD.
    panel->transform().setParent(nullptr);
    w().destroy(canvas);  // the HUD goes with its canvas
    step();
    ASSERT_TRUE(w().findObjectsOfType<InGameUIController>().empty());
    // With no HUD to hand over to, the panel has to remove itself and set time running on its own.
    pause->Resume();
    step();
    EXPECT_TRUE(w().findObjectsOfType<BaseUI>().empty());
    EXPECT_EQ(scale(), 1.0f);
}

TEST_F(HudTest, ThePausePanelsSliderShowsAndStoresTheSensitivity) {
    // Stored before the level is built, so that the panel finds a value other than the default.
    prefs.setFloat("Sensitivity", 1.2f);
    setUpLevel();
    runFor(3.1f);
    hud->pauseClicked();
    BaseUI* pause = screen();
    ASSERT_NE(pause, nullptr);
    step();
    rf::Slider* bar = pause->SensitivityBar.get();
    ASSERT_NE(bar, nullptr) << "the shipped pause panel has its slider";
    EXPECT_FLOAT_EQ(bar->value(), 1.2f);
    // Moves the slider without raising its change event, so the effects checked below come from
    // the explicit call alone.
    bar->setValueWithoutNotify(0.4f);
    pause->CHANGESensitivity();
    EXPECT_FLOAT_EQ(prefs.getFloat("Sensitivity"), 0.4f);
    EXPECT_FLOAT_EQ(look->sensitivity, 0.4f);
    EXPECT_FLOAT_EQ(sens->value(), 0.4f) << "the HUD slider follows";
}

}  // namespace
