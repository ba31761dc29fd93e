#pragma once
// InGameTutorial: the four one-time hint panels of play ("MoveForward", "Crouching",
// "Grenade", "MediPack"). OpenThisPanel shows the named panel after a delay, marks it seen
// under "TutorialPanel_" + name so it never shows again, and freezes the game for the hints
// that need full attention (all but "Crouching"). A panel's object name is its panel name.

#include <string>
#include <vector>

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/sequence.hpp"

namespace rf {
class SceneObject;
}

class InGameTutorial : public rf::Component {
public:
    // Container shown behind any hint panel.
    rf::Ref<rf::SceneObject> PanelRoot;
    // The hint panels, each named after its panel.
    std::vector<rf::Ref<rf::SceneObject>> TutorialPanels;

    // Hides every hint.
    void OnCreate() override;
    // Stores this tutorial in the mission controller.
    void OnBegin() override;

    // Waits `delay` game seconds, closes any hint, then shows PanelName the first time only
    // (a sequence the caller owns).
    rf::Sequence OpenThisPanel(std::string PanelName, float delay = 0.0f);
    // A hint's close button: time scale 1, every hint hidden.
    void DisableTutorialPanel();
    // When PanelRoot is set: hides it and every panel.
    void DisableAll();
    // Hides every panel of TutorialPanels.
    void DisableTutorialPanels();

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<InGameTutorial>& t);
};
