// The menu screens one behaviour at a time, over the shipped menu scene: the screen history,
// the briefing card and its arrows, the weapon store's browsing and ratings, the tutorial's
// steps and the house-ad draw.

#include "economy/weapons_store_controller.hpp"
#include "menu_fixture.hpp"
#include "mission/mission_manager.hpp"
#include "monetisation/ads_on_mission_status.hpp"
#include "monetisation/custom_ads_controller.hpp"
#include "monetisation/custom_ads_url.hpp"
#include "ui/generic_pop_up.hpp"
#include "ui/main_menu_tutorial.hpp"
#include "ui/main_ui_controller.hpp"
#include "ui/mission_manager_ui.hpp"
#include "ui/weapon_ui_controller.hpp"

using menu_test::MenuTest;

namespace {

// Checks single behaviours of the menu by calling its controllers directly and comparing the
// history, labels, click sounds and log lines that result. Most tests begin with openMenu(), which
// stores consent, loads the scene, equips a weapon and only then fetches the three controllers the
// tests use. Clicks are counted as a difference from a value taken just before the action, since
// earlier steps click too. Delayed effects such as the typewriter, the tutorial steps and the
// start of loading need frames to pass before they can be seen.
class MenuScreens : public MenuTest {
protected:
    // The menu scene of a returning player (consent given, `equipped` equipped).
    void openMenu(const std::string& equipped = "Rifle MP5") {
        prefs().setString("PrivacyPolicy", "Consented");
        load("MainMenuUI");
        // The store is a singleton that the menu scene brings in, so a weapon is equipped after
        // the load. An empty name leaves the player without one, as on a first start.
        if (!equipped.empty()) WeaponsStoreController::Instance()->EquipWeapon(equipped);
        menu = component<MainUIController>("/Canvas");
        briefing = component<MissionManagerUI>("/Canvas/MissionSelection");
        store = component<WeaponUIController>("/Canvas");
    }
    // Null until openMenu() has run. They point into the scene it loaded, so a test that loads
    // another scene has to fetch its components anew.
    MainUIController* menu = nullptr;
    MissionManagerUI* briefing = nullptr;
    WeaponUIController* store = nullptr;
};

TEST_F(MenuScreens, OpeningTheScreenShownAgainDoesNothingNotEvenTheClick) {
    openMenu();
    menu->OpenScreen("WeaponsScreen");
    // Measured after the first opening, which does click and does enter the history.
    const int before = clicks();
    const auto history = menu->LastVisitScreens;
    menu->OpenScreen("WeaponsScreen");
    EXPECT_EQ(clicks(), before);
    EXPECT_EQ(menu->LastVisitScreens, history);
}

TEST_F(MenuScreens, AfterABackStepTheScreenShownIsRecordedAgainAndMainMenuResetsTheHistory) {
    openMenu();
    menu->OpenScreen("GunStore");
    menu->OpenScreen("WeaponsScreen");
    menu->BackButtonPressed();
    // The history was MainMenu, GunStore, WeaponsScreen, and the back step removed the last. It
    // also clears the name of the last menu, so GunStore is not taken for a repeat when opened
    // next and is entered a second time.
    EXPECT_EQ(menu->lastMenu(), "");
    menu->OpenScreen("GunStore");
    EXPECT_EQ(menu->LastVisitScreens, (std::vector<std::string>{"MainMenu", "GunStore", "GunStore"}));
    menu->OpenScreen("MainMenu");
    EXPECT_EQ(menu->LastVisitScreens, std::vector<std::string>{"MainMenu"});
}

TEST_F(MenuScreens, AScreenNameOutsideTheSceneChangesNothingBeyondTheClickAndIsLoggedOnce) {
    openMenu();
    menu->OpenScreen("GunStore");
    const int before = clicks();
    menu->OpenScreen("Casino");
    menu->OpenScreen("Casino");
    // Both requests click, unlike a request for the screen already shown, because the unknown name
    // never becomes the last menu. Only the log line is held to one.
    EXPECT_EQ(clicks(), before + 2);
    EXPECT_EQ(menu->LastVisitScreens, (std::vector<std::string>{"MainMenu", "GunStore"}));
    EXPECT_EQ(menu->lastMenu(), "GunStore");
    EXPECT_TRUE(active("/Canvas/GunStore"));
    EXPECT_EQ(logCount("\"Casino\" is not one of MenuScreens"), 1);
}

TEST_F(MenuScreens, StartingTwiceLoadsOnceAndWithoutAWeaponOnlyThePopUpShows) {
    openMenu("");
    menu->OpenMenu("StartGame");
    EXPECT_FALSE(menu->loadingStarted());
    EXPECT_FALSE(active("/Canvas/LoadingPanel"));
    // The pop-up is the only answer to a start without a weapon; the loading state checked above
    // stays untouched.
    EXPECT_NE(find("/Canvas/GenericPopUp"), nullptr);
    WeaponsStoreController::Instance()->EquipWeapon("Rifle MP5");
    menu->OpenMenu("StartGame");
    // The second call comes while the first start is still waiting and has to be ignored.
    menu->OpenMenu("StartGame");
    EXPECT_TRUE(menu->loadingStarted());
    // The counter still has its old value here because the ad is asked for during the wait, not at
    // the press. After 0.6 s it has dropped to 0.
    EXPECT_EQ(AdsOnMissionStatus::loadingAdCounter(), 2);
    run(0.6f);
    EXPECT_EQ(AdsOnMissionStatus::loadingAdCounter(), 0) << "the first start of a run asks for the loading ad";
    // Together with the 0.6 s above this makes 1.1 s, enough for the wait to end and the load to
    // begin.
    run(0.5f);
    EXPECT_EQ(logCount("was refused"), 0);  // a second asynchronous load would be refused
    ASSERT_TRUE(awaitLoad());
    EXPECT_EQ(world().sceneName(), "GamePlay_Final_2");
}

TEST_F(MenuScreens, TheQuitPanelQuitsOnYesAndClosesOnNo) {
    openMenu();
    // On the main menu there is no earlier screen to return to, so the back button asks about
    // quitting.
    menu->BackButtonPressed();
    ASSERT_TRUE(active("/Canvas/ExitPanel"));
    ASSERT_TRUE(tap("/Canvas/ExitPanel/Window/NoButton"));
    EXPECT_FALSE(active("/Canvas/ExitPanel"));
    EXPECT_FALSE(world().service<rf::App>()->quitRequested());
    menu->OpenMenu("QuitGamePanel");
    ASSERT_TRUE(tap("/Canvas/ExitPanel/Window/YesButton"));
    EXPECT_TRUE(world().service<rf::App>()->quitRequested());
}

TEST_F(MenuScreens, OpenPopUpsActOnlyOnThemselves) {
    openMenu();
    menu->ShowRewardVideos();  // "FreeCash", with exit
    // "Nothing" is an action name the pop-up does not know, which gives one pop-up that must stay
    // open beside one that acts.
    menu->SetCustomPopUp("A", "B", "C", "Nothing");
    std::vector<rf::SceneObject*> popUps;
    // Both pop-ups have the same name and so the same path. Going through the children yields the
    // two of them in order, the free-cash one first.
    for (const auto& child : find("/Canvas")->children())
        if (child->name() == "GenericPopUp") popUps.push_back(child.get());
    ASSERT_EQ(popUps.size(), 2u);
    GenericPopUp* unknown = popUps[1]->getComponent<GenericPopUp>();
    unknown->PopUpAction();
    // A frame passes before counting so that a pop-up marked for removal is really gone.
    frame();
    EXPECT_EQ(world().findObjectsOfType<GenericPopUp>().size(), 2u) << "an unknown action leaves it open";
    popUps[0]->getComponent<GenericPopUp>()->PopUpAction();
    frame();
    const auto left = world().findObjectsOfType<GenericPopUp>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], unknown);
    EXPECT_TRUE(active("/Canvas/FreeCashPanel/Window/VideoFailed")) << "no video is loaded";
}

TEST_F(MenuScreens, ALoneActionButtonIsCentredAndAPairMirrorsTheExitButton) {
    openMenu();
    menu->SetCustomPopUp("A", "B", "C", "Nothing");  // with the exit button
    rf::SceneObject* window = find("/Canvas/GenericPopUp/Window");
    ASSERT_NE(window, nullptr);
    GenericPopUp* popUp = find("/Canvas/GenericPopUp")->getComponent<GenericPopUp>();
    ASSERT_NE(popUp, nullptr);
    const auto button = [&](const std::string& name) -> rf::SceneObject* {
        for (const auto& c : window->children())
            if (c->name() == name) return c.get();
        return nullptr;
    };
    // The pointers are kept for the whole test, so the exit button can still be examined after it
    // is hidden.
    rf::SceneObject* action = button("ActionButton");
    rf::SceneObject* exit = button("ExitButton");
    ASSERT_NE(action, nullptr);
    ASSERT_NE(exit, nullptr);
    const auto x = [](rf::SceneObject* b) { return b->getComponent<rf::RectTransform>()->anchoredPosition.x; };
    const float exitX = x(exit);
    // With the exit button at 0, its mirrored place and the middle would be the same point and the
    // checks below could not tell a pair from a lone button.
    ASSERT_GT(exitX, 0.0f);
    EXPECT_EQ(x(action), -exitX) << "beside the exit button";
    popUp->SetPopUp("A", "B", "OK", "OK", false);
    EXPECT_FALSE(exit->activeSelf());
    EXPECT_EQ(x(action), 0.0f) << "alone: in the middle";
    EXPECT_EQ(x(exit), exitX) << "the hidden exit button keeps its place";
    // Shows that the centring is undone: the action button's place is worked out afresh from the
    // exit button, which never moved.
    popUp->SetPopUpWithExit("A", "B", "OK", "OK", true);
    EXPECT_TRUE(exit->activeSelf());
    EXPECT_EQ(x(action), -exitX) << "the pair again";
}

struct SurvivalCase {
    int seconds;
    const char* shown;
};

TEST_F(MenuScreens, SurvivalTimesReadAsMinutesAndSeconds) {
    // Seconds are padded to two digits and minutes are not: 125 is 2 minutes and 5 seconds, shown
    // as 2:05, and 600 is shown as 10:00. Times under a minute keep a leading 0.
    const SurvivalCase cases[] = {{59, "SURVIVE 0:59 MIN X"}, {60, "SURVIVE 1:00 MIN X"}, {90, "SURVIVE 1:30 MIN X"},
                                  {125, "SURVIVE 2:05 MIN X"}, {600, "SURVIVE 10:00 MIN X"}, {0, "SURVIVE 0:00 MIN X"}};
    for (const SurvivalCase& c : cases) EXPECT_EQ(MissionManagerUI::survivalObjective(c.seconds, "X"), c.shown);
}

struct ArrowCase {
    // The number saved under the mission's name, which is the highest level index that may be
    // selected, counted from 0. With 4 stored, level 3 can step on to 4 and level 4 stays.
    int unlocked;
    int selected;
    bool next;         // the next arrow, else the previous one
    int selectedAfter;
    // An arrow that cannot move the selection makes no sound either.
    bool clicked;
};

TEST_F(MenuScreens, TheLevelArrowsStepThroughTheUnlockedLevelsOnly) {
    const ArrowCase cases[] = {
        {0, 0, true, 0, false}, {0, 0, false, 0, false}, {4, 4, true, 4, false},
        {4, 3, true, 4, true},  {4, 3, false, 2, true},  {2, 1, true, 2, true},
    };
    openMenu();
    menu->OpenScreen("MissionSelection");
    MissionManager* missions = MissionManager::Instance();
    for (const ArrowCase& c : cases) {
        prefs().setInt("Night Ops", c.unlocked);
        briefing->SelectedMission("Night Ops");
        // Written after the mission is chosen, so that the case's own level stands whatever that
        // choice selected. The refresh on the next line then brings the card into step with it.
        missions->SelectedLevel = c.selected;
        briefing->UpdateCurrentMissionUI("Night Ops");
        const int before = clicks();
        if (c.next)
            briefing->SelectNextLevel();
        else
            briefing->SelectPreLevel();
        EXPECT_EQ(missions->SelectedLevel, c.selectedAfter) << c.unlocked << " " << c.selected << " " << c.next;
        EXPECT_EQ(clicks() - before, c.clicked ? 1 : 0) << c.unlocked << " " << c.selected << " " << c.next;
        // The label counts from 1, so index 2 reads as "3/" followed by the number of levels.
        EXPECT_EQ(text("/Canvas/MissionSelection/Card/LevelNo"),
                  std::to_string(c.selectedAfter + 1) + "/" + std::to_string(briefing->TotalLevels));
    }
}

TEST_F(MenuScreens, TheBonusMissionIsOneLevelWhoseArrowsDoNothing) {
    openMenu();
    menu->OpenScreen("MissionSelection");
    // On an ordinary mission a stored 3 would let the next arrow move, so the unmoved level is due
    // to the bonus mission itself.
    prefs().setInt("Bonus Mission", 3);
    briefing->SelectedMission("Bonus Mission");
    const int level = MissionManager::Instance()->SelectedLevel;
    briefing->SelectNextLevel();
    briefing->SelectPreLevel();
    EXPECT_EQ(MissionManager::Instance()->SelectedLevel, level);
    EXPECT_EQ(text("/Canvas/MissionSelection/Card/LevelNo"), "1/1");
}

TEST_F(MenuScreens, ARefreshRestartsTheTypewriterFromAnEmptyLabel) {
    openMenu();
    menu->OpenScreen("MissionSelection");
    briefing->SelectedMission("Survival Mission");
    run(0.5f);
    const std::string partial = text("/Canvas/MissionSelection/Card/Objective");
    ASSERT_FALSE(partial.empty());
    // The text has to be caught half typed, or the next choice would not interrupt a running
    // typewriter.
    ASSERT_LT(partial.size(), briefing->ObjectiveString.size());
    EXPECT_EQ(briefing->ObjectiveString.rfind(partial, 0), 0u) << "typed from the start";
    briefing->SelectedMission("Story Mission");
    EXPECT_EQ(text("/Canvas/MissionSelection/Card/Objective"), "");
    run(0.05f);
    EXPECT_EQ(text("/Canvas/MissionSelection/Card/Objective"), "") << "the first letter waits 0.1 s";
    // Each letter waits 0.02 s, which at 60 frames a second is two frames.
    run(0.2f + 0.04f * static_cast<float>(briefing->ObjectiveString.size()));
    // The run above leaves room to spare: 50 letters take about 1.7 s after the first 0.1 s, and
    // it allows 2.2 s. Letters left over from the interrupted text would make the label differ.
    EXPECT_EQ(text("/Canvas/MissionSelection/Card/Objective"), briefing->ObjectiveString);
}

TEST_F(MenuScreens, TheBriefingShowsAHouseAdWhenTheCountdownRunsOut) {
    openMenu();
    // A reference to the controller's own counter, so the test can set it and also see what the
    // menu writes back.
    int& countdown = CustomAdsController::showAdAfter3Load();
    countdown = 0;
    menu->OpenScreen("MissionSelection");
    // Opening the briefing at 0 brings the ad and sets the counter to 3 for the next round.
    EXPECT_EQ(countdown, 3);
    frame();
    ASSERT_NE(world().findObjectOfType<CustomAdsURL>(), nullptr);
    countdown = 2;
    briefing->SelectedMission("Story Mission");
    // Choosing a mission refreshes the card but does not count as an opening, so the counter
    // stays.
    EXPECT_EQ(countdown, 2);
}

struct PickCase {
    std::vector<int> weights;
    int a;
    // Index of the entry drawn, or -1 when no entry matches.
    int chosen;
};

TEST_F(MenuScreens, TheHouseAdIsDrawnByWeight) {
    openMenu();
    CustomAdsController* ads = CustomAdsController::Instance();
    ASSERT_NE(ads, nullptr);
    // The entry drawn is the first whose running total of weights reaches a. For weights 100 and
    // 100 the totals are 100 and 200, so 100 still picks entry 0 and 101 picks entry 1. An entry
    // of weight 0 in front is picked only by a = 0. A number above the last total, such as 51
    // against 50, picks none, and neither does an empty list.
    const PickCase cases[] = {{{100, 100}, 0, 0}, {{100, 100}, 100, 0}, {{100, 100}, 101, 1}, {{100, 100}, 199, 1},
                              {{0, 100}, 0, 0},   {{0, 100}, 1, 1},     {{0, 100}, 99, 1},    {{50}, 49, 0},
                              {{50}, 50, 0},      {{50}, 51, -1},       {{}, 0, -1}};
    for (const PickCase& c : cases) {
        // The controller keeps its list from one case to the next, so it is emptied first.
        ads->adsData.clear();
        for (int w : c.weights) ads->adsData.push_back(CustomAdsData{{}, "", w});
        EXPECT_EQ(ads->pickEntry(c.a), c.chosen) << "a=" << c.a;
    }
}

TEST_F(MenuScreens, BrowsingWrapsAtBothEndsInTheOrderOfTheDisplays) {
    openMenu();
    menu->OpenScreen("WeaponsScreen");
    EXPECT_EQ(store->currentWeapon(), "Pistol M1911");
    store->PreWeapon();
    // Browsing starts at index 0, so one step back wraps to the last display. The step forward
    // below wraps the other way.
    EXPECT_EQ(store->currentWeapon(), "SHOTGUN");
    EXPECT_TRUE(active("/Canvas/WeaponsScreen/Display/SHOTGUN"));
    EXPECT_FALSE(find("/Canvas/WeaponsScreen/Display/Pistol M1911")->activeSelf());
    store->NextWeopon();
    EXPECT_EQ(store->currentWeapon(), "Pistol M1911");
    store->SetWeaponToMP5ForTutorial();
    EXPECT_EQ(store->currentWeapon(), "Rifle MP5");
    store->NextWeopon();
    // The next weapon after index 0 is index 1, which is the MP5 again, so the name does not
    // change.
    EXPECT_EQ(store->currentWeapon(), "Rifle MP5") << "the tutorial's weapon leaves the browsing at index 0";
}

TEST_F(MenuScreens, RatingsOutOfRangeAreLoggedOnceAndShownClamped) {
    prefs().setString("PrivacyPolicy", "Consented");
    load("MainMenuUI");
    auto& weapons = WeaponsStoreController::Instance()->AllWeapons;
    // The records belong to the store singleton, which outlives the scene. The broken values are
    // therefore still there when the menu is loaded again below.
    weapons[0].Damage = 140;
    weapons[0].Accuracy = -5;
    auto* s = component<WeaponUIController>("/Canvas");
    // Refreshes the labels by name. Ratings are held to 0 to 100 for display: 140 shows as 100%
    // and -5 as 0%.
    call(*s, "UpdateWeaponUI", {rf::Value(weapons[0].WeaponName)});
    EXPECT_EQ(text("/Canvas/WeaponsScreen/DAMAGEValue"), "100%");
    EXPECT_EQ(text("/Canvas/WeaponsScreen/ACCURACYValue"), "0%");
    // The check runs when the store starts: a new menu scene finds the broken record.
    load("MainMenuUI");
    frame();
    // Both bad ratings belong to one weapon and give a single line for it.
    EXPECT_EQ(logCount("has a rating out of range"), 1);
}

TEST_F(MenuScreens, TwoQuickStepPressesShowOnlyTheLaterStepAndTheLastStepStays) {
    openMenu("");
    run(0.3f);
    auto* tutorial = component<MainMenuTutorial>("/Canvas");
    ASSERT_TRUE(active("/Canvas/TutorialPanel/Step0"));
    tutorial->ShowNextStep();
    // Shorter than the delay before a step appears, so Step1 is still waiting when the second
    // press comes.
    run(0.1f);
    tutorial->ShowNextStep();
    EXPECT_FALSE(find("/Canvas/TutorialPanel/Step1")->activeSelf());
    run(0.3f);
    // By now 0.4 s have passed since the first press, longer than a step needs to appear. Step1
    // still being hidden shows that the second press cancelled it.
    EXPECT_FALSE(find("/Canvas/TutorialPanel/Step1")->activeSelf());
    EXPECT_TRUE(active("/Canvas/TutorialPanel/Step2"));
    for (int i = 0; i < 6; ++i) tutorial->ShowNextStep();
    run(0.3f);
    // Six presses from step 2 would lead to 8, but the count stops at the last step, 5.
    EXPECT_EQ(tutorial->step(), 5);
    EXPECT_TRUE(active("/Canvas/TutorialPanel/Step5"));
}

}  // namespace
