/*
 * Drives the overlays of the gameplay scene and the time scale that goes with them. WaitForTap and
 * OpenGrenadeVideoPanel hide the crosshair and freeze the game; TAPTOPlay and ResumeGameAfterVideo
 * are their counterparts and undo both. The two end-of-level sequences wait, spawn a result panel
 * under Canvas_Ref and then hide the player's HUD. Unset references are skipped, so a partly wired
 * scene still runs the remaining steps.
 */
#include "ui/in_game_ui_controller.hpp"

#include "core/object.hpp"
#include "core/spawn_template.hpp"
#include "core/world.hpp"
#include "economy/sound_controller.hpp"
#include "economy/store_manager.hpp"
#include "enemy/enemy_controller.hpp"
#include "mission/in_game_controller.hpp"
#include "mission/mission_manager.hpp"

void InGameUIController::OnBegin() {
    if (InGameController* c = InGameController::Instance()) c->ref_InGameUIController = this;
}

void InGameUIController::WaitForTap() {
    EnableDisableCrossHair(false);
    InGameController* c = InGameController::Instance();
    // levelNo counts from 0 while the title counts from 1, so level 0 reads "MISSION NO 1". The
    // objective lookup gets the zero-based number. Without a mission controller, level 0 is used.
    const int levelNo = c ? c->levelNo : 0;
    if (rf::Text* t = Title.get()) t->text = "MISSION NO " + std::to_string(levelNo + 1);
    if (rf::Text* m = Msg.get()) {
        MissionManager* mm = MissionManager::Instance();
        m->text = mm ? mm->GetCurrentObjective(mm->GetSelectedMission(), levelNo) : "";
    }
    if (rf::SceneObject* o = tapToPlay.get()) o->setActive(true);
    // Game time stands still from here, so sequences waiting on WaitSeconds do not advance until
    // TAPTOPlay sets the scale back to 1.
    world().setTimeScale(0.0f);
}

void InGameUIController::TAPTOPlay() {
    clickSound();
    // Looked up on the first tap if content left it empty, then kept for later calls.
    if (!playerComponent) playerComponent = world().findObjectOfType<rf::FpsPlayer>();
    if (rf::FpsPlayer* player = playerComponent.get()) player->FadeIn();
    EnableDisableCrossHair(true);
    if (rf::SceneObject* o = tapToPlay.get()) o->setActive(false);
    world().setTimeScale(1.0f);
}

// The count is read at the moment of the call, so a later change in the wallet needs another call
// to appear.
void InGameUIController::UpdateGrenadeText() {
    rf::Text* t = GrandeCount.get();
    StoreManager* wallet = StoreManager::Instance();
    if (t != nullptr && wallet != nullptr) t->text = std::to_string(wallet->GetGrenadeCount());
}

void InGameUIController::OpenGrenadeVideoPanel() {
    EnableDisableCrossHair(false);
    // Both outcome panels are hidden first, so a result left from an earlier offer does not show
    // beside the new one.
    if (rf::SceneObject* o = GrenadeVideoNotAvaiblePanel.get()) o->setActive(false);
    if (rf::SceneObject* o = GrenadeVideoSuccessfulPanle.get()) o->setActive(false);
    if (rf::SceneObject* o = GrenadeVideoPanel.get()) o->setActive(true);
    if (rf::SceneObject* o = GreadeVideoMain.get()) o->setActive(true);
    world().setTimeScale(0.0f);
}

void InGameUIController::ResumeGameAfterVideo() {
    clickSound();
    EnableDisableCrossHair(true);
    // Covers the same four objects that OpenGrenadeVideoPanel handles, so it closes the offer from
    // whichever state it has reached. A panel added to one method belongs in the other too.
    for (const auto* ref : {&GrenadeVideoPanel, &GreadeVideoMain, &GrenadeVideoNotAvaiblePanel, &GrenadeVideoSuccessfulPanle})
        if (rf::SceneObject* o = ref->get()) o->setActive(false);
    world().setTimeScale(1.0f);
}

void InGameUIController::EnableDisableCrossHair(bool isOn) {
    for (const auto& part : crossHairRefs)
        if (rf::SceneObject* o = part.get()) o->setActive(isOn);
}

rf::SceneObject* InGameUIController::spawnedPanel() const { return currentPanel.get(); }

// currentPanel follows the newest panel; an earlier one is not destroyed here.
void InGameUIController::spawnPanel(const char* resourcePath) {
    rf::SpawnTemplate panel(resourcePath, &world().content());
    currentPanel = world().spawn(panel, Canvas_Ref.get());
}

rf::Sequence InGameUIController::MissionCompleted() {
    co_await rf::WaitSeconds{2.0f};
    if (MissionManager* mm = MissionManager::Instance()) {
        // MainUIController::OnBegin reads CurrentMenu, so the next menu start opens mission
        // selection instead of the main menu.
        mm->CurrentMenu = "MissionSelection";
        // Progress is recorded before the panel is spawned, so it does not depend on the panel
        // template being found.
        mm->SetNextLevel();
    }
    spawnPanel("PrefabUI/MissionCompleted");
    // The result screen's own sequence (counting up the reward) comes with the result screens.
    if (InGameController* c = InGameController::Instance()) c->IsOnPlayerHudCanvas(false);
    EnableDisableCrossHair(false);
}

rf::Sequence InGameUIController::LevelFailed() {
    // Comes before the wait, so the enemies have had their reset call by the time the 1.5 seconds
    // run. Unlike MissionCompleted, this sequence leaves the level progress and CurrentMenu as
    // they are.
    for (Enemy_Controller* e : world().findObjectsOfType<Enemy_Controller>()) e->SetEnemytoDefualtState();
    co_await rf::WaitSeconds{1.5f};
    spawnPanel("PrefabUI/MissionFailed");
    if (InGameController* c = InGameController::Instance()) c->IsOnPlayerHudCanvas(false);
    EnableDisableCrossHair(false);
}

// Content refers to members by these strings, so their spelling must stay in step with it, odd or
// not.
void InGameUIController::describe(rf::TypeBuilder<InGameUIController>& t) {
    t.field("crossHairRefs", &InGameUIController::crossHairRefs);
    t.field("Canvas_Ref", &InGameUIController::Canvas_Ref);
    t.field("tapToPlay", &InGameUIController::tapToPlay);
    t.field("Title", &InGameUIController::Title);
    t.field("Msg", &InGameUIController::Msg);
    t.field("GrandeCount", &InGameUIController::GrandeCount);
    t.field("playerComponent", &InGameUIController::playerComponent);
    t.field("GrenadeVideoPanel", &InGameUIController::GrenadeVideoPanel);
    t.field("GreadeVideoMain", &InGameUIController::GreadeVideoMain);
    t.field("GrenadeVideoNotAvaiblePanel", &InGameUIController::GrenadeVideoNotAvaiblePanel);
    t.field("GrenadeVideoSuccessfulPanle", &InGameUIController::GrenadeVideoSuccessfulPanle);
    t.method("WaitForTap", &InGameUIController::WaitForTap);
    t.method("TAPTOPlay", &InGameUIController::TAPTOPlay);
    t.method("UpdateGrenadeText", &InGameUIController::UpdateGrenadeText);
    t.method("EnableDisableCrossHair", &InGameUIController::EnableDisableCrossHair);
    t.method("OpenGrenadeVideoPanel", &InGameUIController::OpenGrenadeVideoPanel);
    t.method("ResumeGameAfterVideo", &InGameUIController::ResumeGameAfterVideo);
    t.method("MissionCompleted", &InGameUIController::MissionCompleted);
    t.method("LevelFailed", &InGameUIController::LevelFailed);
}
