/*
 * Shows named hint panels once each and hides them again. OpenThisPanel waits, clears the screen,
 * checks the preferences for a seen mark and then activates the matching panel under PanelRoot.
 * Some hints stop game time, and DisableTutorialPanel is the way back, because DisableAll hides
 * panels without touching the time scale.
 */
#include "ui/in_game_tutorial.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "economy/store_manager.hpp"
#include "mission/in_game_controller.hpp"

void InGameTutorial::OnCreate() { DisableAll(); }

void InGameTutorial::OnBegin() {
    if (InGameController* c = InGameController::Instance()) c->GameTutorail = this;
}

// PanelName is taken by value so that the sequence keeps its own copy across the wait; a reference
// could outlive the caller's string.
rf::Sequence InGameTutorial::OpenThisPanel(std::string PanelName, float delay) {
    co_await rf::WaitSeconds{delay};
    DisableAll();
    const std::string key = "TutorialPanel_" + PanelName;
    // The presence of the key decides, not its value; for "MediPack" the key is
    // "TutorialPanel_MediPack".
    if (world().prefs().hasKey(key)) co_return;
    world().prefs().setString(key, "true");  // seen from now on, shown or not
    for (const auto& ref : TutorialPanels) {
        rf::SceneObject* panel = ref.get();
        if (panel == nullptr || panel->name() != PanelName) continue;
        if (PanelName == "Grenade") {
            StoreManager* wallet = StoreManager::Instance();
            // This hint needs at least one grenade in the wallet.
            if (wallet == nullptr || wallet->GetGrenadeCount() <= 0) continue;
            if (rf::SceneObject* root = PanelRoot.get()) root->setActive(true);
            panel->setActive(true);
            continue;
        }
        if (rf::SceneObject* root = PanelRoot.get()) root->setActive(true);
        panel->setActive(true);
        if (PanelName != "Crouching") world().setTimeScale(0.0f);
    }
}

void InGameTutorial::DisableTutorialPanel() {
    // Done apart from DisableAll, which returns early without a PanelRoot.
    world().setTimeScale(1.0f);
    DisableAll();
}

void InGameTutorial::DisableAll() {
    rf::SceneObject* root = PanelRoot.get();
    if (root == nullptr) return;
    root->setActive(false);
    DisableTutorialPanels();
}

void InGameTutorial::DisableTutorialPanels() {
    for (const auto& ref : TutorialPanels)
        if (rf::SceneObject* panel = ref.get()) panel->setActive(false);
}

void InGameTutorial::describe(rf::TypeBuilder<InGameTutorial>& t) {
    t.field("PanelRoot", &InGameTutorial::PanelRoot);
    t.field("TutorialPanels", &InGameTutorial::TutorialPanels);
    t.method("OpenThisPanel", &InGameTutorial::OpenThisPanel);
    t.method("DisableTutorialPanel", &InGameTutorial::DisableTutorialPanel);
    t.method("DisableAll", &InGameTutorial::DisableAll);
    t.method("DisableTutorialPanels", &InGameTutorial::DisableTutorialPanels);
}
