/*
 * Runs a result screen from payout to frozen time and handles the buttons that leave it.
 * GameStatusUI reads the totals, pays them, then reveals panels, rows and buttons in timed steps;
 * the counts run one after another because they share tempNum. The load buttons meet in startLoad,
 * where isLoadingStart admits one load at a time, and LoadScene clears that flag when a load
 * fails. The wallet, the HUD and the sound controller are looked up on use and may be absent.
 */
#include "ui/base_ui.hpp"

#include <cmath>
#include <cstdio>

#include "core/object.hpp"
#include "core/world.hpp"
#include "economy/sound_controller.hpp"
#include "economy/sound_manager.hpp"
#include "economy/store_manager.hpp"
#include "mission/in_game_controller.hpp"
#include "mission/mission_manager.hpp"
#include "monetisation/ads_on_mission_status.hpp"
#include "monetisation/custom_ads_controller.hpp"
#include "monetisation/ultimate_plugin_manager.hpp"
#include "platform/tween/tween.hpp"
#include "ui/in_game_ui_controller.hpp"

namespace {
// Shared by the read in OnBegin and the write in CHANGESensitivity, so both use the same stored
// setting.
constexpr const char* kSensitivityKey = "Sensitivity";
constexpr float kStep = 0.5f;  // the show's beat: every wait, slide and pop lasts this long

// The sound controller when sound effects are on, else nullptr.
SoundController* soundOn() { return SoundManager::isSoundOn() ? SoundController::Instance() : nullptr; }
}  // namespace

// ---- creation ----

void BaseUI::OnCreate() { ref_InGameUIController = world().findObjectOfType<InGameUIController>(); }

void BaseUI::OnBegin() {
    // Set without notifying, so that showing the stored value does not count as a change made by
    // the player.
    if (rf::Slider* bar = SensitivityBar.get()) bar->setValueWithoutNotify(world().prefs().getFloat(kSensitivityKey));
}

InGameUIController* BaseUI::hud() {
    // Searches again while the reference is empty, so a HUD that did not exist at OnCreate is
    // still found. The result may be null.
    if (!ref_InGameUIController) ref_InGameUIController = world().findObjectOfType<InGameUIController>();
    return ref_InGameUIController.get();
}

// ---- the result show ----

std::string BaseUI::formatNumber(float value) {
    char buf[32];
    // Seven digits hide float noise: 7.4f widens to about 7.4000001 as a double and still prints
    // as 7.4.
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    return buf;
}

void BaseUI::readTotals(bool failed, int& levelNo) {
    InGameController* c = InGameController::Instance();
    MissionManager* mm = MissionManager::Instance();
    if (c == nullptr || mm == nullptr) {
        world().log().write(std::string("BaseUI: no ") + (c == nullptr ? "mission controller" : "mission catalogue") +
                            "; the result screen shows and pays nothing");
        // The level number is kept when just the catalogue is missing, because the ad request at
        // the end of the show uses it. With totals of 0 the rows show 0 and payReward adds
        // nothing.
        levelNo = c ? c->levelNo : 0;
        totalKill = totalReward = totalXp = 0.0f;
        return;
    }
    levelNo = c->levelNo;
    const std::string name = mm->GetSelectedMission();
    totalKill = static_cast<float>(c->TotalEnmey);
    totalReward = static_cast<float>(mm->GetReward(name, levelNo));
    totalXp = static_cast<float>(mm->GetXP(name, levelNo));
    // A failed level keeps a fifth of cash and experience, so 500 cash becomes 100. Kills are
    // counted instead of scaled: 12 enemies with 5 left gives 7.
    if (failed) {
        totalReward *= 0.2f;
        totalXp *= 0.2f;
        totalKill = static_cast<float>(c->TotalEnmey - c->TotalEnemyLeft);
    }
    if (totalReward <= 0.0f || totalXp <= 0.0f)
        world().log().write("BaseUI: level " + std::to_string(levelNo) + " of \"" + name + "\" rewards " +
                            formatNumber(totalReward) + " cash and " + formatNumber(totalXp) +
                            " experience; nothing below 1 is paid");
}

void BaseUI::payReward() {
    if (rewardPaid) {
        world().log().write("BaseUI: " + object().path() + " has already paid its reward; not paid again");
        return;
    }
    // Set before the wallet lookup, so a later show on this screen pays nothing even if this one
    // finds no wallet.
    rewardPaid = true;
    StoreManager* wallet = StoreManager::Instance();
    if (wallet == nullptr) return;
    // Truncated toward zero; a negative reward from bad content never takes money away.
    const int cash = static_cast<int>(totalReward);
    // A failed level worth 33 experience arrives as 6.6: the row shows 6.6 and the wallet gets 6.
    // Amounts below 1 become 0 and are not sent.
    const int xp = static_cast<int>(totalXp);
    if (cash > 0) wallet->addCoins(cash);
    if (xp > 0) wallet->AddXP(xp);
}

void BaseUI::pop(const rf::Ref<rf::SceneObject>& element) {
    rf::SceneObject* o = element.get();
    if (o == nullptr) return;
    // Scaled before activation, so the element is already at double size when it becomes visible.
    // An unset element has returned by now and makes no sound.
    o->transform().setLocalScale(rf::Vec3(2.0f));
    o->setActive(true);
    rf::Tween::scale(*o, rf::Vec3(1.0f), kStep);
    PlayHitSound();
}

void BaseUI::slideIn(const rf::Ref<rf::SceneObject>& panel) {
    rf::SceneObject* o = panel.get();
    if (o == nullptr) return;
    o->setActive(true);
    // A panel without a RectTransform is still shown, just not moved.
    if (rf::RectTransform* rect = o->getComponent<rf::RectTransform>())
        rf::Tween::moveAnchored(*rect, rf::Vec2(0.0f), kStep);
}

// The reference is taken by value because the sequence keeps its own copy of it across the waits.
rf::Sequence BaseUI::countUp(rf::Ref<rf::Text> text, float total, float step) {
    tempNum = 0.0f;
    if (total > 0.0f && step > 0.0f) {
        // A total of 100 with a step of 2 takes 50 frames. The last step can overshoot the total
        // and the running figures are whole numbers, so the line after the loop writes the exact
        // total, such as 6.6.
        while (tempNum < total) {
            tempNum += step;
            // Halves round to even, as the count has always shown them.
            if (rf::Text* t = text.get()) t->text = formatNumber(std::nearbyint(tempNum));
            PlaytypeSound();
            co_await rf::NextFrame{};
        }
    }
    if (rf::Text* t = text.get()) t->text = formatNumber(total);
}

rf::Sequence BaseUI::GameStatusUI(std::string MissionStatus) {
    // Every status other than "Failed" is treated as a completed mission.
    const bool failed = MissionStatus == "Failed";
    if (SoundController* sound = soundOn()) sound->StopMusic();
    // Each row pops in half a second before its count starts; clearing the texts keeps an old
    // number from showing in that gap.
    for (const rf::Ref<rf::Text>& row : {TotalKillText, TotalXpText, TotalRewardText})
        if (rf::Text* t = row.get()) t->text.clear();

    int levelNo = 0;
    readTotals(failed, levelNo);

    // The parts may be active already, so they are hidden here for slideIn and pop to reveal them
    // in turn.
    for (const rf::Ref<rf::SceneObject>& part : {LeftSidePanel, RightSidePanel, GO_TotalKill, GO_TotalXP, Go_TotalReward})
        if (rf::SceneObject* o = part.get()) o->setActive(false);
    for (const auto& button : PanelButtons)
        if (rf::SceneObject* o = button.get()) o->setActive(false);

    // Must follow readTotals, as the members start at 50 cash and 25 experience and those would be
    // paid instead. Paying ahead of the first wait means that leaving mid-show does not cancel the
    // payout.
    payReward();  // before anything is shown

    co_await rf::WaitSeconds{kStep};
    slideIn(LeftSidePanel);
    co_await rf::WaitSeconds{kStep};
    PlayHitSound();
    slideIn(RightSidePanel);
    co_await rf::WaitSeconds{kStep};
    PlayHitSound();
    pop(GO_TotalKill);
    co_await rf::WaitSeconds{kStep};

    // The step equals the total, so kills reach their number in one frame, while the 0.02 steps
    // below spread experience and cash over about 50 frames.
    co_await countUp(TotalKillText, totalKill, totalKill);
    pop(GO_TotalXP);
    co_await rf::WaitSeconds{kStep};
    co_await countUp(TotalXpText, totalXp, totalXp * 0.02f);
    pop(Go_TotalReward);
    co_await rf::WaitSeconds{kStep};
    co_await countUp(TotalRewardText, totalReward, totalReward * 0.02f);
    tempNum = 0.0f;
    PlayHitSound();
    co_await rf::WaitSeconds{kStep};

    if (failed) AdsOnMissionStatus::AdOnMissionFailed(levelNo);
    else AdsOnMissionStatus::AdOnMissionComplete(levelNo);
    co_await rf::WaitSeconds{kStep};

    int shown = 0;
    for (const auto& button : PanelButtons) {
        // Unset entries take no beat and are not counted, so a list holding nothing else is
        // handled like an empty one.
        if (!button) continue;
        pop(button);
        ++shown;
        co_await rf::WaitSeconds{kStep};
    }
    co_await rf::WaitSeconds{kStep};
    if (shown == 0) {
        // Frozen with no button would leave the player no way out.
        world().log().write("BaseUI: " + object().path() + " has no PanelButtons; time is not frozen");
        co_return;
    }
    // The last button popped 1 s ago and its tween lasts 0.5 s, so it has time to reach full size
    // before the freeze. startLoad and Resume set the scale back to 1.
    world().setTimeScale(0.0f);
}

// ---- buttons ----

void BaseUI::startLoad(const char* sceneName) {
    // Undoes the freeze that ends the result show. It comes before the guard, so a tap refused
    // because a load is running also restores time.
    world().setTimeScale(1.0f);
    if (InGameController* c = InGameController::Instance()) c->DisablePlayerLevel();
    if (isLoadingStart) {
        world().log().write(std::string("BaseUI: a scene load is already under way; \"") + sceneName + "\" not loaded");
        return;
    }
    // Set before the sequence starts: if LoadScene failed at once, setting it afterwards would
    // overwrite the reset and block every later try.
    isLoadingStart = true;
    startSequence(LoadScene(sceneName), "LoadScene");
}

void BaseUI::Replay() { startLoad("GamePlay_Final_2"); }

void BaseUI::Home() {
    world().setTimeScale(1.0f);
    // Written before the load so that the menu scene can find it on opening. It takes effect even
    // when startLoad refuses because another button already started a load.
    if (MissionManager* mm = MissionManager::Instance()) mm->CurrentMenu = "MainMenu";
    startLoad("MainMenuUI");
}

void BaseUI::LoadNextLevel() { startLoad("MainMenuUI"); }

void BaseUI::Resume() {
    world().setTimeScale(1.0f);
    InGameUIController* h = hud();
    if (h == nullptr) {
        // With no HUD to close the panel, it removes itself.
        world().destroy(&object());
        return;
    }
    // Asked before DistroyThis, since the answer could change once the HUD has dealt with its
    // panel. When true, closing is left to the HUD.
    const bool current = h->spawnedPanel() == &object();
    h->DistroyThis();
    // A panel the HUD no longer holds (a second one replaced it) still closes itself.
    if (!current) world().destroy(&object());
}

void BaseUI::ShowRewardVideosGrenade() {
    UltimatePluginManager* ads = UltimatePluginManager::Instance();
    // A missing ad manager counts as no video available, so the player sees the pop-up in both
    // cases.
    if (ads != nullptr && ads->isAnyRewardedVideoAvailable("GrenadeOnGameOver")) return;
    if (rf::SceneObject* popUp = ShowVideoFailedPopUp.get()) popUp->setActive(true);
}

void BaseUI::ShowRewardSecuessPopUp() {
    if (rf::SceneObject* popUp = ShowRewardPopUp.get()) popUp->setActive(true);
    // Nothing is granted here; the HUD is just told to update its two counts, so the reward has to
    // be added before this call.
    if (InGameUIController* h = hud()) {
        h->updateMediKitText();
        h->UpdateGrenadeText();
    }
}

void BaseUI::ClosePopUps() {
    clickSound();
    if (rf::SceneObject* popUp = ShowRewardPopUp.get()) popUp->setActive(false);
    if (rf::SceneObject* popUp = ShowVideoFailedPopUp.get()) popUp->setActive(false);
}

void BaseUI::CHANGESensitivity() {
    rf::Slider* bar = SensitivityBar.get();
    if (bar == nullptr) {
        world().log().write("BaseUI: no SensitivityBar; the sensitivity is unchanged");
        return;
    }
    // Stored before the HUD lookup, so the setting is kept even when there is no HUD to apply it
    // to.
    world().prefs().setFloat(kSensitivityKey, bar->value());
    InGameUIController* h = hud();
    if (h == nullptr) return;
    if (rf::FpsLook* look = h->ref_LookController.get()) look->sensitivity = bar->value();
    // The HUD's own slider shows the same setting once the panel closes.
    if (rf::Slider* hudBar = h->sensBar.get()) hudBar->setValueWithoutNotify(bar->value());
}

void BaseUI::PlayHitSound() {
    if (SoundController* sound = soundOn()) sound->PlayHitSound();
}

void BaseUI::PlaytypeSound() {
    if (SoundController* sound = soundOn()) sound->PlaytypeSound();
}

// ---- scene load ----

rf::Sequence BaseUI::LoadScene(std::string SceneName) {
    if (rf::SceneObject* panel = LoadingPanle.get()) panel->setActive(true);
    // Lowers the controller's own counter through the returned reference. This happens before the
    // load, so a load that fails is counted too.
    --CustomAdsController::showAdAfter3Load();
    // Without a bar there is no progress to show, so the scene is loaded by a direct call whose
    // result is known at once.
    if (!LoadingBar) {
        if (!world().loadScene(SceneName)) {
            isLoadingStart = false;  // the scene stays: another button may try again
            co_return;
        }
        // Waits in real time, so it ends whatever the time scale is.
        co_await rf::WaitRealSeconds{0.2f};
        world().freeUnreferencedAssets();
        co_return;
    }
    std::shared_ptr<rf::AsyncLoad> load = world().loadSceneAsync(SceneName);
    while (!load->isDone()) {
        // Polled about five times a second. The bar is fetched anew each round because it may
        // disappear during a wait.
        if (rf::Image* bar = LoadingBar.get()) bar->setFillAmount(load->progress.load());
        co_await rf::WaitRealSeconds{0.2f};
    }
    // After a successful load the flag stays set, so this screen's load buttons remain refused; a
    // failure frees them for another try.
    if (load->failed.load()) isLoadingStart = false;
    world().freeUnreferencedAssets();
}

void BaseUI::describe(rf::TypeBuilder<BaseUI>& t) {
    // These strings are the names that content and the console use; changing one breaks whatever
    // refers to it, while renaming just the C++ member does not.
    t.field("RightSidePanel", &BaseUI::RightSidePanel);
    t.field("LeftSidePanel", &BaseUI::LeftSidePanel);
    t.field("PanelButtons", &BaseUI::PanelButtons);
    t.field("GO_TotalKill", &BaseUI::GO_TotalKill);
    t.field("GO_TotalXP", &BaseUI::GO_TotalXP);
    t.field("Go_TotalReward", &BaseUI::Go_TotalReward);
    t.field("TotalKillText", &BaseUI::TotalKillText);
    t.field("TotalRewardText", &BaseUI::TotalRewardText);
    t.field("TotalXpText", &BaseUI::TotalXpText);
    t.field("ShowRewardPopUp", &BaseUI::ShowRewardPopUp);
    t.field("ShowVideoFailedPopUp", &BaseUI::ShowVideoFailedPopUp);
    t.field("SensitivityBar", &BaseUI::SensitivityBar);
    t.field("LoadingPanle", &BaseUI::LoadingPanle);
    t.field("LoadingBar", &BaseUI::LoadingBar);
    // Read-only views of the show's state, for the console.
    t.property<float>("totalKill", [](const BaseUI& b) { return b.totalKill; }, [](BaseUI&, float) {});
    // The empty setter drops its argument, so a write leaves the total unchanged.
    t.property<float>("totalReward", [](const BaseUI& b) { return b.totalReward; }, [](BaseUI&, float) {});
    t.property<float>("totalXp", [](const BaseUI& b) { return b.totalXp; }, [](BaseUI&, float) {});
    t.property<bool>("isLoadingStart", [](const BaseUI& b) { return b.isLoadingStart; }, [](BaseUI&, bool) {});
    t.method("GameStatusUI", &BaseUI::GameStatusUI);
    t.method("Replay", &BaseUI::Replay);
    t.method("Home", &BaseUI::Home);
    t.method("LoadNextLevel", &BaseUI::LoadNextLevel);
    t.method("Resume", &BaseUI::Resume);
    t.method("ShowRewardVideosGrenade", &BaseUI::ShowRewardVideosGrenade);
    t.method("ShowRewardSecuessPopUp", &BaseUI::ShowRewardSecuessPopUp);
    t.method("ClosePopUps", &BaseUI::ClosePopUps);
    t.method("CHANGESensitivity", &BaseUI::CHANGESensitivity);
    t.method("PlayHitSound", &BaseUI::PlayHitSound);
    t.method("PlaytypeSound", &BaseUI::PlaytypeSound);
    t.method("LoadScene", &BaseUI::LoadScene);
}
