/*
 * Runs the scene buttons: two switch scene directly, while the third shows a panel and hands over
 * to a sequence that polls an asynchronous load once per frame until it is done.
 */
#include "ui/mission_selection.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "economy/sound_controller.hpp"

void MissionSelection::LoadSurvivalMode() {
    clickSound();
    if (rf::SceneObject* p = loadingPanel.get()) p->setActive(true);
    startSequence(LoadingLevel(), "LoadingLevel");
}

rf::Sequence MissionSelection::LoadingLevel() {
    // Held by the sequence itself, so the load's state stays alive across the frames in which the
    // sequence is suspended.
    std::shared_ptr<rf::AsyncLoad> load = world().loadSceneAsync("GamePlay_Final_2");
    while (!load->isDone()) {
        if (rf::Slider* bar = LoadingBar.get()) bar->setValue(load->progress.load());
        co_await rf::NextFrame{};
    }
    // Checked only after isDone() has ended the loop. On success the panel is left showing.
    if (load->failed.load()) {
        // Only reached when the scene did not switch: let the player try again.
        if (rf::SceneObject* p = loadingPanel.get()) p->setActive(false);
        co_return;
    }
    co_await rf::NextFrame{};
}

void MissionSelection::LoadLevelMode() {
    clickSound();
    world().loadScene("LevelSelection");
}

void MissionSelection::BackClicked() {
    clickSound();
    world().loadScene("MainMenuUI");
}

void MissionSelection::describe(rf::TypeBuilder<MissionSelection>& t) {
    t.field("loadingPanel", &MissionSelection::loadingPanel);
    t.field("LoadingBar", &MissionSelection::LoadingBar);
    t.method("LoadSurvivalMode", &MissionSelection::LoadSurvivalMode);
    t.method("LoadLevelMode", &MissionSelection::LoadLevelMode);
    t.method("BackClicked", &MissionSelection::BackClicked);
    t.method("LoadingLevel", &MissionSelection::LoadingLevel);
}
