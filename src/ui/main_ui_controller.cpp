/*
 * Runs the main menu: which screen is visible, the way back, the side panels, the balances and the
 * start of a level. OpenScreen and BackButtonPressed share LastVisitScreens, whose last entry is
 * the current screen, and LastMenu, which blocks opening the same screen twice. OpenMenu handles
 * the named buttons outside that history, and its "StartGame" leads through StartGame to
 * LoadingLevel. Pop-ups come from GenericPopUp, whose "FreeCash" action calls back into
 * ShowVideoIFAvailble. Screens are found by object name, so names in content and code must agree.
 */
#include "ui/main_ui_controller.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "economy/sound_controller.hpp"
#include "economy/sound_manager.hpp"
#include "economy/store_manager.hpp"
#include "economy/weapons_store_controller.hpp"
#include "mission/mission_manager.hpp"
#include "monetisation/ads_on_mission_status.hpp"
#include "monetisation/ultimate_plugin_manager.hpp"
#include "platform/app/app.hpp"
#include "ui/generic_pop_up.hpp"
#include "ui/mission_manager_ui.hpp"
#include "ui/page_address.hpp"
#include "ui/weapon_ui_controller.hpp"

namespace {
constexpr const char* kGameplayScene = "GamePlay_Final_2";
}  // namespace

// ---- lifecycle ----

void MainUIController::OnCreate() {
    if (!ref_MissionManagerUI) ref_MissionManagerUI = world().findObjectOfType<MissionManagerUI>();
    // Sequences of the menu that wait in game time, such as MainMenuTutorial's, would not advance
    // at a time scale of 0.
    world().setTimeScale(1.0f);
}

void MainUIController::OnBegin() {
    if (SoundManager::isSoundOn())
        if (SoundController* s = SoundController::Instance()) s->PlayMainMenuMusic();
    MissionManager* missions = MissionManager::Instance();
    // CurrentMenu carries the wanted screen into this scene; InGameUIController::MissionCompleted
    // sets it to "MissionSelection".
    std::string screen = missions ? missions->CurrentMenu : "MainMenu";
    // "MainMenu" is exempt because it is the fallback itself; if it is missing too, OpenScreen
    // reports it.
    if (screenNamed(screen) == nullptr && screen != "MainMenu") {
        world().log().write("MainUIController: CurrentMenu \"" + screen + "\" names no screen; opening \"MainMenu\"");
        screen = "MainMenu";
    }
    // Puts the main menu under the first screen. The history becomes "MainMenu",
    // "MissionSelection", so Back leads to the main menu instead of the quit panel.
    if (screen == "MissionSelection") LastVisitScreens.push_back("MainMenu");
    OpenScreen(screen);
    UltimatePluginManager* ads = UltimatePluginManager::Instance();
    if (ads != nullptr) ads->ShowAdMobBanner();
    updateTotalCoinsText();
    UpdateXPText();
    if (ads != nullptr) ads->HideAdmobBanner();
    updateTotalCoinsText();
}

// ---- screens and history ----

rf::SceneObject* MainUIController::screenNamed(const std::string& screen) const {
    // Empty references are passed over, and the first object with the name wins, so screen names
    // should be unique.
    for (const auto& s : MenuScreens)
        if (rf::SceneObject* o = s.get(); o != nullptr && o->name() == screen) return o;
    return nullptr;
}

void MainUIController::DisablAllScreens() {
    for (const auto& s : MenuScreens)
        if (rf::SceneObject* o = s.get()) o->setActive(false);
}

// Finds the weapon UI on first use and keeps it. Returns nullptr after a report when the scene has
// none, so callers must check.
WeaponUIController* MainUIController::weaponStore() {
    if (!ref_WeaponUIController) ref_WeaponUIController = world().findObjectOfType<WeaponUIController>();
    WeaponUIController* store = ref_WeaponUIController.get();
    if (store == nullptr) report_.missing(*this, "ref_WeaponUIController");
    return store;
}

// Brings a screen's contents up to date after it has been activated. Screens not named here need
// no refresh and pass through silently.
void MainUIController::refreshScreen(const std::string& screen, bool fromBack) {
    if (screen == "MissionSelection") {
        if (!ref_MissionManagerUI) ref_MissionManagerUI = world().findObjectOfType<MissionManagerUI>();
        MissionManager* missions = MissionManager::Instance();
        if (MissionManagerUI* briefing = ref_MissionManagerUI.get(); briefing != nullptr && missions != nullptr)
            briefing->UpdateCurrentMissionUI(missions->GetSelectedMission());
        else
            report_.missing(*this, "ref_MissionManagerUI");
    } else if (screen == "WeaponsScreen") {
        if (WeaponUIController* store = weaponStore()) store->WeaponsScreen();
    } else if (screen == "GunStore" && fromBack) {
        weaponStore();
    }
}

void MainUIController::OpenScreen(const std::string& screen) {
    // A repeated press on the current screen does nothing: no click sound and no second history
    // entry.
    if (screen == LastMenu) return;
    ButtonClickMusic();
    rf::SceneObject* target = screenNamed(screen);
    // Checked before anything is hidden or recorded, so an unknown name leaves the visible screen
    // and the history untouched.
    if (target == nullptr) {
        report_(*this, "screen \"" + screen + "\" is not one of MenuScreens");
        return;
    }
    DisablAllScreens();
    // The main menu is the root of the history. Opening it from "MainMenu", "MissionSelection"
    // leaves just "MainMenu", and Back then offers to quit.
    if (screen == "MainMenu") LastVisitScreens.clear();
    LastMenu = screen;
    LastVisitScreens.push_back(screen);
    target->setActive(true);
    refreshScreen(screen, false);
}

void MainUIController::BackButtonPressed() {
    // One entry is the current screen alone, with nothing to return to, so the quit panel opens
    // instead.
    if (LastVisitScreens.size() < 2) {
        OpenMenu("QuitGamePanel");
        return;
    }
    // With "MainMenu", "WeaponsScreen" the target is "MainMenu", and the pop leaves it as the last
    // entry. It is not pushed again, which is why this does not go through OpenScreen.
    const std::string target = LastVisitScreens[LastVisitScreens.size() - 2];
    LastVisitScreens.pop_back();
    // LastMenu still names the screen being left; without clearing it, OpenScreen would refuse to
    // open that screen again.
    LastMenu = "";
    ButtonClickMusic();
    rf::SceneObject* o = screenNamed(target);
    if (o == nullptr) return report_(*this, "screen \"" + target + "\" of the history is not one of MenuScreens");
    DisablAllScreens();
    o->setActive(true);
    refreshScreen(target, true);
}

// ---- side panels and actions ----

void MainUIController::setActive(const rf::Ref<rf::SceneObject>& panel, const char* field, bool active) {
    if (rf::SceneObject* o = panel.get())
        o->setActive(active);
    else
        report_.missing(*this, field);
}

// Side panels open on top of the current screen and do not enter the history. An unknown name
// plays the click and does nothing else.
void MainUIController::OpenMenu(const std::string& Menu) {
    ButtonClickMusic();
    if (Menu == "MoreGames") {
        openPage(world(), Page::MoreGames);
    } else if (Menu == "RateUs") {
        openPage(world(), Page::StorePage);
    } else if (Menu == "Settings") {
        setActive(SoundSettingPanel, "SoundSettingPanel", true);
    } else if (Menu == "ExitSettings") {
        setActive(SoundSettingPanel, "SoundSettingPanel", false);
        if (UltimatePluginManager* ads = UltimatePluginManager::Instance()) ads->ShowSettingMenuAd();
    } else if (Menu == "Store") {
        setActive(StorePanel, "StorePanel", true);
    } else if (Menu == "QuitGamePanel") {
        setActive(ExitPanel, "ExitPanel", true);
    } else if (Menu == "StartGame") {
        StartGame();
    }
}

void MainUIController::StartGame() {
    WeaponsStoreController* weapons = WeaponsStoreController::Instance();
    // "NON" means that nothing is equipped. A missing store controller is treated the same way
    // here, so the level does not start without a known weapon.
    if (weapons == nullptr || weapons->GetEquipedWeapon() == "NON") {
        spawnPopUp("WEAPON INVENTORY EMPTY",
                   "WEAPON INVENTORY SHOULD NOT BE EMPTY PLEASE EQUIP A WEAPON TO START THE GAME", "OK", "OK", false);
        return;
    }
    // Set from the first press until a failed load clears it, so further presses cannot start a
    // second load.
    if (isLoadingStart) return;
    isLoadingStart = true;
    setActive(LoadingPanle, "LoadingPanle", true);
    startSequence(LoadingLevel(), "LoadingLevel");
}

rf::Sequence MainUIController::LoadingLevel() {
    // Real-time waits do not depend on the time scale. This one keeps the loading panel up for
    // half a second before the ad call, and the next gives another half second before the load
    // begins.
    co_await rf::WaitRealSeconds{0.5f};
    AdsOnMissionStatus::LevelLoadingAd();
    co_await rf::WaitRealSeconds{0.5f};
    std::shared_ptr<rf::AsyncLoad> load = world().loadSceneAsync(kGameplayScene);
    // Polls about five times a second. Completion is tested before the bar is updated, so the bar
    // keeps its last polled value when the load ends.
    while (true) {
        if (load->isDone()) {
            // A failed load also counts as done, so this test has to come first inside the branch.
            if (load->failed.load()) {
                // The menu stays: hide the panel so the player can try again.
                world().log().write(std::string("MainUIController: \"") + kGameplayScene +
                                    "\" did not load; the menu stays");
                isLoadingStart = false;
                setActive(LoadingPanle, "LoadingPanle", false);
                co_return;
            }
            world().freeUnreferencedAssets();
            co_await rf::NextFrame{};
            co_return;
        }
        if (rf::Image* bar = LoadingBar.get()) bar->setFillAmount(load->progress.load());
        co_await rf::WaitRealSeconds{0.2f};
    }
}

// ---- balances ----

void MainUIController::updateTotalCoinsText() {
    StoreManager* wallet = StoreManager::Instance();
    if (wallet == nullptr) return;
    const std::string coins = std::to_string(wallet->GetTotalCoins());
    if (rf::Text* t = TotalCoins.get()) t->text = coins;
    // With 500 coins these labels read "TOTAL CASH:500", while TotalCoins shows the bare "500".
    for (const auto& label : totalCashText)
        if (rf::Text* t = label.get()) t->text = "TOTAL CASH:" + coins;
}

void MainUIController::UpdateXPText() {
    StoreManager* wallet = StoreManager::Instance();
    if (rf::Text* t = TotalXP.get(); t != nullptr && wallet != nullptr) t->text = std::to_string(wallet->GetTotalXP());
}

// ---- music and sound ----

void MainUIController::showSprite(const rf::Ref<rf::Image>& image, std::size_t index) {
    rf::Image* i = image.get();
    if (i == nullptr) return;
    if (index >= onOffSprite.size()) return report_(*this, "onOffSprite needs four sprites");
    i->sprite = onOffSprite[index];
}

void MainUIController::MusicClicked() {
    SoundController* sound = SoundController::Instance();
    if (SoundManager::isMusicOn()) {
        showSprite(Music, 1);
        // The stored value runs opposite to the usual flag: 1 switches music off and 0 switches it
        // on. SoundClicked follows the same convention.
        SoundManager::setMusic(1);
        if (sound != nullptr) sound->StopMusic();
    } else {
        showSprite(Music, 0);
        SoundManager::setMusic(0);
        if (sound != nullptr) sound->PlayMainMenuMusic();
    }
}

// Changes the icon and the stored setting; unlike MusicClicked, it does not start or stop any
// playback.
void MainUIController::SoundClicked() {
    if (SoundManager::isSoundOn()) {
        showSprite(Sound, 3);
        SoundManager::setSound(1);
    } else {
        showSprite(Sound, 2);
        SoundManager::setSound(0);
    }
}

void MainUIController::ButtonClickMusic() { clickSound(); }

// ---- free cash and pop-ups ----

void MainUIController::spawnPopUp(const std::string& title, const std::string& msg, const std::string& btnText,
                                  const std::string& action, bool withExit) {
    // The pop-up becomes a child of this controller's object. When spawn returns nullptr it has
    // already logged an unset template or a missing component, so nothing more is done here.
    if (GenericPopUp* p = GenericPopUp::spawn(world(), PopUp, &object())) p->SetPopUp(title, msg, btnText, action, withExit);
}

void MainUIController::ShowRewardVideos() {
    ButtonClickMusic();
    // The action "FreeCash" makes the pop-up's button call ShowVideoIFAvailble on this controller.
    spawnPopUp("Free Cash", "WATCH VIDEO AD TO GET 200 FREE CASH", "WATCH ADS", "FreeCash", true);
}

void MainUIController::ShowVideoIFAvailble() {
    UltimatePluginManager* ads = UltimatePluginManager::Instance();
    // When a video is available there is nothing to show here. Otherwise, also without a plugin
    // manager, the failed panel opens inside FreeCashPanel, and the complete panel is hidden first
    // so the two do not overlap.
    if (ads != nullptr && ads->isAnyRewardedVideoAvailable("FreeCash")) return;
    setActive(FreeCashVideoCompletePanel, "FreeCashVideoCompletePanel", false);
    setActive(FreeCashVideoFailedPanel, "FreeCashVideoFailedPanel", true);
    setActive(FreeCashPanel, "FreeCashPanel", true);
}

void MainUIController::ShowRewardSecuessPopUp() {
    // Refreshed first, so the coin labels already hold the wallet's current total when the success
    // panel appears.
    updateTotalCoinsText();
    setActive(FreeCashVideoFailedPanel, "FreeCashVideoFailedPanel", false);
    setActive(FreeCashVideoCompletePanel, "FreeCashVideoCompletePanel", true);
    setActive(FreeCashPanel, "FreeCashPanel", true);
}

void MainUIController::DisablFreeCashPopUp() {
    ButtonClickMusic();
    setActive(FreeCashPanel, "FreeCashPanel", false);
    setActive(FreeCashVideoFailedPanel, "FreeCashVideoFailedPanel", false);
    setActive(FreeCashVideoCompletePanel, "FreeCashVideoCompletePanel", false);
}

// btnAction must be one of the names GenericPopUp::PopUpAction knows; with any other, the exit
// button shown here is the way to close the box.
void MainUIController::SetCustomPopUp(const std::string& title, const std::string& msg, const std::string& btnText,
                                      const std::string& btnAction) {
    ButtonClickMusic();
    spawnPopUp(title, msg, btnText, btnAction, true);
}

// ---- quitting and pages ----

void MainUIController::YesBtnPressed() {
    ButtonClickMusic();
    // Without an App service the press has no effect beyond the click.
    if (rf::App* app = world().service<rf::App>()) app->quit();
}

void MainUIController::NoBtnPressed() {
    ButtonClickMusic();
    setActive(ExitPanel, "ExitPanel", false);
    world().freeUnreferencedAssets();
}

void MainUIController::PrivacyPolicyURL() { openPage(world(), Page::PrivacyPolicy); }

// StartGame is not bound by itself; content reaches it through OpenMenu with "StartGame". The
// strings are the names content uses, so renaming a C++ member must leave them unchanged.
void MainUIController::describe(rf::TypeBuilder<MainUIController>& t) {
    t.field("PopUp", &MainUIController::PopUp);
    t.field("ExitPanel", &MainUIController::ExitPanel);
    t.field("SoundSettingPanel", &MainUIController::SoundSettingPanel);
    t.field("StorePanel", &MainUIController::StorePanel);
    t.field("Music", &MainUIController::Music);
    t.field("Sound", &MainUIController::Sound);
    t.field("onOffSprite", &MainUIController::onOffSprite);
    t.field("totalCashText", &MainUIController::totalCashText);
    t.field("TotalCoins", &MainUIController::TotalCoins);
    t.field("TotalXP", &MainUIController::TotalXP);
    t.field("FreeCashVideoCompletePanel", &MainUIController::FreeCashVideoCompletePanel);
    t.field("FreeCashVideoFailedPanel", &MainUIController::FreeCashVideoFailedPanel);
    t.field("FreeCashPanel", &MainUIController::FreeCashPanel);
    t.field("MenuScreens", &MainUIController::MenuScreens);
    t.field("ref_WeaponUIController", &MainUIController::ref_WeaponUIController);
    t.field("LoadingPanle", &MainUIController::LoadingPanle);
    t.field("LoadingBar", &MainUIController::LoadingBar);
    t.field("ref_MissionManagerUI", &MainUIController::ref_MissionManagerUI);
    t.field("LastVisitScreens", &MainUIController::LastVisitScreens);
    t.field("LastMenu", &MainUIController::LastMenu);
    t.field("isLoadingStart", &MainUIController::isLoadingStart);
    t.method("OpenScreen", &MainUIController::OpenScreen);
    t.method("OpenMenu", &MainUIController::OpenMenu);
    t.method("BackButtonPressed", &MainUIController::BackButtonPressed);
    t.method("ShowRewardVideos", &MainUIController::ShowRewardVideos);
    t.method("MusicClicked", &MainUIController::MusicClicked);
    t.method("SoundClicked", &MainUIController::SoundClicked);
    t.method("DisablFreeCashPopUp", &MainUIController::DisablFreeCashPopUp);
    t.method("YesBtnPressed", &MainUIController::YesBtnPressed);
    t.method("NoBtnPressed", &MainUIController::NoBtnPressed);
    t.method("PrivacyPolicyURL", &MainUIController::PrivacyPolicyURL);
    t.method("updateTotalCoinsText", &MainUIController::updateTotalCoinsText);
    t.method("UpdateXPText", &MainUIController::UpdateXPText);
    t.method("ShowRewardSecuessPopUp", &MainUIController::ShowRewardSecuessPopUp);
    t.method("ShowVideoIFAvailble", &MainUIController::ShowVideoIFAvailble);
    t.method("SetCustomPopUp", &MainUIController::SetCustomPopUp);
    t.method("ButtonClickMusic", &MainUIController::ButtonClickMusic);
    t.method("LoadingLevel", &MainUIController::LoadingLevel);
}
