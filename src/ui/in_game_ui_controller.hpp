#pragma once
// InGameUIController: the gameplay scene's HUD logic. So far: the tap-to-play overlay that
// holds the game frozen until the tap, the crosshair switch, and the two end-of-level
// sequences up to spawning the result screen, and the grenade count. Medikits, grenades, sensitivity, pause and
// the grenade video offer come with the HUD work, as does starting the result screen.

#include <vector>

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/sequence.hpp"
#include "platform/fps/fps.hpp"
#include "platform/widgets/widgets.hpp"

namespace rf {
class SceneObject;
}

class InGameUIController : public rf::Component {
public:
    // Crosshair parts, shown and hidden together.
    std::vector<rf::Ref<rf::SceneObject>> crossHairRefs;
    // Parent of spawned panels.
    rf::Ref<rf::SceneObject> Canvas_Ref;
    // The tap-to-play overlay.
    rf::Ref<rf::SceneObject> tapToPlay;
    // Overlay title ("MISSION NO 1").
    rf::Ref<rf::Text> Title;
    // Overlay objective text.
    rf::Ref<rf::Text> Msg;
    // Grenade count.
    rf::Ref<rf::Text> GrandeCount;
    // The player package's player (its view fades in at the tap); looked up by type when empty.
    rf::Ref<rf::FpsPlayer> playerComponent;

    // Stores this HUD in the mission controller.
    void OnBegin() override;

    // Shows the tap-to-play overlay with the mission number and objective; time scale 0.
    void WaitForTap();
    // Starts play: click, the player's view fades in, crosshair on, overlay hidden, time scale 1.
    void TAPTOPlay();
    // Shows the wallet's grenade count.
    void UpdateGrenadeText();
    // Shows or hides every crosshair part.
    void EnableDisableCrossHair(bool isOn);
    // After the last kill: 2 s, progress recorded, result screen spawned, HUD hidden.
    rf::Sequence MissionCompleted();
    // After the player's death: enemies reset, 1.5 s, result screen spawned, HUD hidden.
    rf::Sequence LevelFailed();
    // The last spawned panel (may be empty).
    rf::SceneObject* spawnedPanel() const;

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<InGameUIController>& t);

private:
    // Spawns the panel at `resourcePath` under Canvas_Ref, keeping its local layout.
    void spawnPanel(const char* resourcePath);

    rf::Ref<rf::SceneObject> currentPanel;
};
