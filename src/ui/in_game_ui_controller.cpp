#include "ui/in_game_ui_controller.hpp"

#include "core/object.hpp"
#include "core/spawn_template.hpp"
#include "core/world.hpp"
#include "economy/sound_controller.hpp"
#include "economy/store_manager.hpp"
#include "enemy/enemy_controller.hpp"
#include "mission/in_game_controller.hpp"
#include "mission/mission_manager.hpp"
#include "monetisation/ultimate_plugin_manager.hpp"
#include "ui/base_ui.hpp"

namespace {
constexpr const char* kSensitivityKey = "Sensitivity";
constexpr float kDefaultSensitivity = 0.9f;
}  // namespace

// ---- creation ----

void InGameUIController::OnCreate() {
    if (!ref_LookController) ref_LookController = world().findObjectOfType<rf::FpsLook>();
    if (!playerComponent) playerComponent = world().findObjectOfType<rf::FpsPlayer>();
    rf::PrefsStore& prefs = world().prefs();
    if (!prefs.hasKey(kSensitivityKey)) prefs.setFloat(kSensitivityKey, kDefaultSensitivity);
    float sensitivity = prefs.getFloat(kSensitivityKey);
    // The slider's range bounds what the look gets, so both always agree.
    if (rf::Slider* bar = sensBar.get()) sensitivity = bar->setValueWithoutNotify(sensitivity);
    if (rf::FpsLook* look = ref_LookController.get()) look->sensitivity = sensitivity;
}

void InGameUIController::OnBegin() {
    if (InGameController* c = InGameController::Instance()) c->ref_InGameUIController = this;
    updateMediKitText();
    UpdateGrenadeText();
    if (UltimatePluginManager* ads = UltimatePluginManager::Instance()) {
        ads->HideAdmobBanner();
        invoke("HideBanner", 3.0f, 5.0f);
    }
    startSequence(waitForSceneLoad(), "waitForSceneLoad");
}

rf::Sequence InGameUIController::waitForSceneLoad() {
    co_await rf::WaitSeconds{3.0f};  // game time: frozen until the tap
    waitForSceneToLoadComplete = true;
}

// ---- tap to play ----

void InGameUIController::WaitForTap() {
    EnableDisableCrossHair(false);
    InGameController* c = InGameController::Instance();
    const int levelNo = c ? c->levelNo : 0;
    if (rf::Text* t = Title.get()) t->text = "MISSION NO " + std::to_string(levelNo + 1);
    if (rf::Text* m = Msg.get()) {
        MissionManager* mm = MissionManager::Instance();
        m->text = mm ? mm->GetCurrentObjective(mm->GetSelectedMission(), levelNo) : "";
    }
    if (rf::SceneObject* o = tapToPlay.get()) {
        o->setActive(true);
        world().setTimeScale(0.0f);
    } else {
        // Without the overlay there is no tap to wait for.
        world().log().write("InGameUIController: no tapToPlay overlay; play starts at once");
    }
}

void InGameUIController::TAPTOPlay() {
    clickSound();
    if (!playerComponent) playerComponent = world().findObjectOfType<rf::FpsPlayer>();
    if (rf::FpsPlayer* player = playerComponent.get()) player->FadeIn();
    EnableDisableCrossHair(true);
    show(tapToPlay, false);
    world().setTimeScale(1.0f);
}

// ---- pause ----

void InGameUIController::pauseClicked() {
    if (waitForSceneToLoadComplete) {
        PauseMenu();
        return;
    }
    if (isPausePressOnStart) return;  // the first early press is already waiting
    isPausePressOnStart = true;
    invoke("PauseMenu", 2.0f);
}

void InGameUIController::PauseMenu() {
    if (resultShown()) {
        // A pause panel over a result screen would let Resume take the result screen away.
        // Without one (a missing template) the pause panel stays the way home.
        world().log().write("InGameUIController: a result screen is up; the pause panel is not opened");
        return;
    }
    EnableDisableCrossHair(false);
    clickSound();
    if (spawnPanel("PrefabUI/PausePanel") == nullptr) {
        EnableDisableCrossHair(true);
        return;  // no panel, so no freeze: there would be no way out
    }
    if (UltimatePluginManager* ads = UltimatePluginManager::Instance()) ads->ShowPauseMenuAd();
    world().setTimeScale(0.0f);
}

void InGameUIController::DistroyThis() {
    EnableDisableCrossHair(true);
    if (rf::SceneObject* panel = currentPanel.get()) world().destroy(panel);
}

// ---- medikits, grenades, sensitivity ----

void InGameUIController::RestorePlayerHealth() { ApplyGetMediKit(); }

void InGameUIController::ApplyGetMediKit() {
    clickSound();
    StoreManager* wallet = StoreManager::Instance();
    if (wallet == nullptr || wallet->GetMediKit() <= 0) return;
    if (!playerComponent) playerComponent = world().findObjectOfType<rf::FpsPlayer>();
    rf::FpsPlayer* player = playerComponent.get();
    if (player == nullptr || player->isDead()) {
        // A medikit is only spent on a living player.
        world().log().write("InGameUIController: no living player to heal; the medikit is kept");
        return;
    }
    wallet->consumeMediKit(1);
    player->SetHitPoints(100.0f);  // also shows 100 on the health slider and text
    updateMediKitText();
}

void InGameUIController::updateMediKitText() {
    StoreManager* wallet = StoreManager::Instance();
    if (wallet == nullptr) return;
    if (rf::Text* t = MediKitText.get()) t->text = std::to_string(wallet->GetMediKit());
}

void InGameUIController::UpdateGrenadeText() {
    rf::Text* t = GrandeCount.get();
    StoreManager* wallet = StoreManager::Instance();
    if (t != nullptr && wallet != nullptr) t->text = std::to_string(wallet->GetGrenadeCount());
}

void InGameUIController::CHANGESensitivity() {
    rf::Slider* bar = sensBar.get();
    if (bar == nullptr) {
        world().log().write("InGameUIController: no sensBar; the sensitivity is unchanged");
        return;
    }
    world().prefs().setFloat(kSensitivityKey, bar->value());
    if (!ref_LookController) ref_LookController = world().findObjectOfType<rf::FpsLook>();
    if (rf::FpsLook* look = ref_LookController.get()) look->sensitivity = bar->value();
}

void InGameUIController::EnableDisableCrossHair(bool isOn) {
    for (const auto& part : crossHairRefs)
        if (rf::SceneObject* o = part.get()) o->setActive(isOn);
}

void InGameUIController::HideBanner() {
    if (UltimatePluginManager* ads = UltimatePluginManager::Instance()) ads->HideAdmobBanner();
}

// ---- grenade video offer ----

void InGameUIController::OpenGrenadeVideoPanel() {
    if (!GrenadeVideoPanel) {
        world().log().write("InGameUIController: no GrenadeVideoPanel; the grenade video offer is not shown");
        return;  // no offer, so no freeze
    }
    EnableDisableCrossHair(false);
    show(GrenadeVideoNotAvaiblePanel, false);
    show(GrenadeVideoSuccessfulPanle, false);
    show(GrenadeVideoPanel, true);
    show(GreadeVideoMain, true);
    world().setTimeScale(0.0f);
}

void InGameUIController::WatchVideoToGetGrenade() {
    clickSound();
    UltimatePluginManager* ads = UltimatePluginManager::Instance();
    if (ads != nullptr && ads->isAnyRewardedVideoAvailable("Grenade")) return;  // a video plays
    show(GrenadeVideoSuccessfulPanle, false);
    show(GreadeVideoMain, false);
    show(GrenadeVideoNotAvaiblePanel, true);
}

void InGameUIController::OpenVideoSuccessful() {
    EnableDisableCrossHair(true);
    UpdateGrenadeText();
    show(GreadeVideoMain, false);
    show(GrenadeVideoNotAvaiblePanel, false);
    show(GrenadeVideoSuccessfulPanle, true);
}

void InGameUIController::ResumeGameAfterVideo() {
    clickSound();
    EnableDisableCrossHair(true);
    show(GrenadeVideoPanel, false);
    show(GreadeVideoMain, false);
    show(GrenadeVideoNotAvaiblePanel, false);
    show(GrenadeVideoSuccessfulPanle, false);
    world().setTimeScale(1.0f);
}

// ---- end of the level ----

bool InGameUIController::resultShown() const { return resultPanel.get() != nullptr; }

rf::SceneObject* InGameUIController::spawnPanel(const char* resourcePath) {
    rf::SceneObject* parent = Canvas_Ref.get();
    if (parent == nullptr) {
        rf::Canvas* own = object().getComponentInParent<rf::Canvas>();
        if (own == nullptr) {
            world().log().write(std::string("InGameUIController: no Canvas_Ref and no canvas above the HUD; \"") +
                                resourcePath + "\" is not shown");
            return nullptr;
        }
        world().log().write("InGameUIController: no Canvas_Ref; panels go on the HUD's own canvas " +
                            own->object().path());
        parent = &own->object();
    }
    rf::SpawnTemplate panel(resourcePath, &world().content());
    rf::SceneObject* spawned = world().spawn(panel, parent);  // logs a missing template itself
    if (spawned != nullptr) currentPanel = spawned;
    return spawned;
}

void InGameUIController::showResult(const char* resourcePath, const char* status) {
    rf::SceneObject* panel = spawnPanel(resourcePath);
    if (panel == nullptr) return;
    BaseUI* screen = panel->getComponentInChildren<BaseUI>(true);
    if (screen == nullptr) {
        // No buttons to leave by: the pause panel stays available.
        world().log().write(std::string("InGameUIController: \"") + resourcePath + "\" has no BaseUI; no result show");
        return;
    }
    resultPanel = panel;
    startSequence(screen->GameStatusUI(status));
}

bool InGameUIController::claimResult(const char* sequence) {
    // Claimed at the end of the wait, so a sequence stopped during its wait leaves the claim
    // to the one that replaces it; a second one that gets this far records nothing again.
    if (resultSpawned) {
        world().log().write(std::string("InGameUIController: a result screen is already under way; ") + sequence +
                            " ignored");
        return false;
    }
    resultSpawned = true;
    return true;
}

rf::Sequence InGameUIController::MissionCompleted() {
    co_await rf::WaitSeconds{2.0f};
    if (!claimResult("MissionCompleted")) co_return;
    if (MissionManager* mm = MissionManager::Instance()) {
        mm->CurrentMenu = "MissionSelection";
        mm->SetNextLevel();
    }
    showResult("PrefabUI/MissionCompleted", "Complete");
    if (InGameController* c = InGameController::Instance()) c->IsOnPlayerHudCanvas(false);
    EnableDisableCrossHair(false);
}

rf::Sequence InGameUIController::LevelFailed() {
    for (Enemy_Controller* e : world().findObjectsOfType<Enemy_Controller>()) e->SetEnemytoDefualtState();
    co_await rf::WaitSeconds{1.5f};
    if (!claimResult("LevelFailed")) co_return;
    showResult("PrefabUI/MissionFailed", "Failed");
    if (InGameController* c = InGameController::Instance()) c->IsOnPlayerHudCanvas(false);
    EnableDisableCrossHair(false);
}

void InGameUIController::Home() {
    world().setTimeScale(1.0f);
    if (homeLoading) {
        world().log().write("InGameUIController: the menu is already loading; Home ignored");
        return;
    }
    homeLoading = world().loadScene("MainMenuUI");
}

void InGameUIController::show(const rf::Ref<rf::SceneObject>& object, bool on) {
    if (rf::SceneObject* o = object.get()) o->setActive(on);
}

void InGameUIController::describe(rf::TypeBuilder<InGameUIController>& t) {
    t.field("crossHairRefs", &InGameUIController::crossHairRefs);
    t.field("Canvas_Ref", &InGameUIController::Canvas_Ref);
    t.field("MediKitText", &InGameUIController::MediKitText);
    t.field("tapToPlay", &InGameUIController::tapToPlay);
    t.field("playerComponent", &InGameUIController::playerComponent);
    t.field("ref_LookController", &InGameUIController::ref_LookController);
    t.field("TotalSurvivalTime", &InGameUIController::TotalSurvivalTime);
    t.field("sensBar", &InGameUIController::sensBar);
    t.field("Title", &InGameUIController::Title);
    t.field("Msg", &InGameUIController::Msg);
    t.field("GrandeCount", &InGameUIController::GrandeCount);
    t.field("GrenadeVideoPanel", &InGameUIController::GrenadeVideoPanel);
    t.field("GreadeVideoMain", &InGameUIController::GreadeVideoMain);
    t.field("GrenadeVideoNotAvaiblePanel", &InGameUIController::GrenadeVideoNotAvaiblePanel);
    t.field("GrenadeVideoSuccessfulPanle", &InGameUIController::GrenadeVideoSuccessfulPanle);
    // Read-only views of the code-set state, for the console.
    t.property<rf::Ref<rf::SceneObject>>(
        "currentPanel", [](const InGameUIController& h) { return h.currentPanel; },
        [](InGameUIController&, rf::Ref<rf::SceneObject>) {});
    t.property<bool>(
        "waitForSceneToLoadComplete", [](const InGameUIController& h) { return h.waitForSceneToLoadComplete; },
        [](InGameUIController&, bool) {});
    t.property<bool>(
        "isPausePressOnStart", [](const InGameUIController& h) { return h.isPausePressOnStart; },
        [](InGameUIController&, bool) {});
    t.method("WaitForTap", &InGameUIController::WaitForTap);
    t.method("TAPTOPlay", &InGameUIController::TAPTOPlay);
    t.method("pauseClicked", &InGameUIController::pauseClicked);
    t.method("PauseMenu", &InGameUIController::PauseMenu);
    t.method("DistroyThis", &InGameUIController::DistroyThis);
    t.method("RestorePlayerHealth", &InGameUIController::RestorePlayerHealth);
    t.method("ApplyGetMediKit", &InGameUIController::ApplyGetMediKit);
    t.method("updateMediKitText", &InGameUIController::updateMediKitText);
    t.method("UpdateGrenadeText", &InGameUIController::UpdateGrenadeText);
    t.method("CHANGESensitivity", &InGameUIController::CHANGESensitivity);
    t.method("EnableDisableCrossHair", &InGameUIController::EnableDisableCrossHair);
    t.method("HideBanner", &InGameUIController::HideBanner);
    t.method("OpenGrenadeVideoPanel", &InGameUIController::OpenGrenadeVideoPanel);
    t.method("WatchVideoToGetGrenade", &InGameUIController::WatchVideoToGetGrenade);
    t.method("OpenVideoSuccessful", &InGameUIController::OpenVideoSuccessful);
    t.method("ResumeGameAfterVideo", &InGameUIController::ResumeGameAfterVideo);
    t.method("MissionCompleted", &InGameUIController::MissionCompleted);
    t.method("LevelFailed", &InGameUIController::LevelFailed);
    t.method("Home", &InGameUIController::Home);
}
