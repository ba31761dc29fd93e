#pragma once
// MainMenuTutorial: walks a player with no weapon equipped through the menu, one highlighted
// step at a time. Whether it shows is decided once, when the menu scene starts; each step's
// button calls ShowNextStep, and advancing past the last step keeps the last highlight.
// Nothing is stored: it shows again at every menu start until a weapon is equipped.

#include <vector>

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/sequence.hpp"
#include "ui/report_once.hpp"

namespace rf {
class SceneObject;
}

class MainMenuTutorial : public rf::Component {
public:
    // The tutorial overlay.
    rf::Ref<rf::SceneObject> TutorialPanel;
    // The steps' highlight objects, in step order.
    std::vector<rf::Ref<rf::SceneObject>> AllButtons;

    // Shows the overlay and its first step when the equipped weapon is "NON"; otherwise hides all.
    void OnBegin() override;

    // Advances one step (an earlier step still waiting is not stopped).
    void ShowNextStep();
    // Hides every highlight.
    void DisableAll();
    // Hides all, waits 0.2 s of game time, then shows the current step.
    rf::Sequence ShowTutorial();
    // The current step (kept inside the steps once shown).
    int step() const { return index; }

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<MainMenuTutorial>& t);

private:
    int index = 0;
    ReportOnce report_;
};
