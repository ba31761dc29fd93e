#pragma once
// MissionSelection: the buttons of the "LevelSelection" scene: load the gameplay scene behind
// a loading panel whose slider follows the load, load "LevelSelection" again, or go back to
// the menu scene.

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/sequence.hpp"
#include "platform/widgets/widgets.hpp"

class MissionSelection : public rf::Component {
public:
    rf::Ref<rf::SceneObject> loadingPanel;  // shown while the gameplay scene loads
    rf::Ref<rf::Slider> LoadingBar;         // load progress, 0 to 1

    // Click, loading panel, then the gameplay scene loads asynchronously.
    void LoadSurvivalMode();
    // Click, then "LevelSelection" loads at once.
    void LoadLevelMode();
    // Click, then "MainMenuUI" loads at once.
    void BackClicked();
    // Loads "GamePlay_Final_2", moving LoadingBar with the progress every frame.
    rf::Sequence LoadingLevel();

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<MissionSelection>& t);
};
