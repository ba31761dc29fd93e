/*
 * Lights up one menu highlight after another for a player without a weapon. OnBegin decides
 * whether to start, and ShowNextStep raises index and starts ShowTutorial again, which hides all
 * highlights, waits and lights the one at index.
 */
#include "ui/main_menu_tutorial.hpp"

#include <algorithm>

#include "core/object.hpp"
#include "core/world.hpp"
#include "economy/weapons_store_controller.hpp"

void MainMenuTutorial::OnBegin() {
    WeaponsStoreController* weapons = WeaponsStoreController::Instance();
    // A missing store controller counts as having a weapon, so the tutorial stays hidden.
    const bool noWeapon = weapons != nullptr && weapons->GetEquipedWeapon() == "NON";
    if (!TutorialPanel) report_.missing(*this, "TutorialPanel");
    if (noWeapon) {
        if (rf::SceneObject* p = TutorialPanel.get()) p->setActive(true);
        startSequence(ShowTutorial(), "ShowTutorial");
        return;
    }
    if (rf::SceneObject* p = TutorialPanel.get()) p->setActive(false);
    DisableAll();
}

void MainMenuTutorial::ShowNextStep() {
    ++index;
    startSequence(ShowTutorial(), "ShowTutorial");
}

void MainMenuTutorial::DisableAll() {
    for (const auto& b : AllButtons)
        if (rf::SceneObject* o = b.get()) o->setActive(false);
}

rf::Sequence MainMenuTutorial::ShowTutorial() {
    DisableAll();
    co_await rf::WaitSeconds{0.2f};
    // Must come before the clamp, whose upper bound would be -1 for an empty list, below the lower
    // bound.
    if (AllButtons.empty()) {
        report_(*this, "AllButtons is empty; the tutorial has no step to show");
        co_return;
    }
    // index is read after the wait, so two quick presses both end on the newest step. With three
    // steps, an index of 3 becomes 2.
    index = std::clamp(index, 0, static_cast<int>(AllButtons.size()) - 1);
    if (rf::SceneObject* o = AllButtons[static_cast<std::size_t>(index)].get()) o->setActive(true);
}

void MainMenuTutorial::describe(rf::TypeBuilder<MainMenuTutorial>& t) {
    t.field("TutorialPanel", &MainMenuTutorial::TutorialPanel);
    t.field("AllButtons", &MainMenuTutorial::AllButtons);
    t.field("index", &MainMenuTutorial::index);
    t.method("ShowNextStep", &MainMenuTutorial::ShowNextStep);
    t.method("DisableAll", &MainMenuTutorial::DisableAll);
    t.method("ShowTutorial", &MainMenuTutorial::ShowTutorial);
}
