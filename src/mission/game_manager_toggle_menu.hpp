#pragma once
// GameManager_ToggleMenu: the in-game menu on the device's back key. On the desktop and the
// phone alike the back key is the input package's "Cancel" button (Escape, the gamepad's Back;
// the touch layer may drive it as a virtual button). A release of it toggles the menu panel
// unless the game is over or the inventory is open; game over toggles the menu once.

#include "core/reflection.hpp"
#include "core/ref.hpp"

namespace rf {
class SceneObject;
}
class GameManager_Master;

class GameManager_ToggleMenu : public rf::Component {
public:
    // The input button that stands for the back key.
    static constexpr const char* kBackButton = "Cancel";

    // The menu panel to toggle (scene content).
    rf::Ref<rf::SceneObject> menu;

    // Finds the hub on this object and listens to its game-over event.
    void OnActivate() override;
    // Stops listening.
    void OnDeactivate() override;
    // Brings the menu to its hidden state: the game starts with the menu closed.
    void OnBegin() override;
    // Watches the back key.
    void OnTick() override;

    // Toggles the menu when the back key was released this frame (not after game over or with
    // the inventory open).
    void CheckForMenuToggleRequest();
    // Flips the menu panel and the hub's isMenuOn, then raises the hub's menu toggle.
    void ToggleMenu();

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<GameManager_ToggleMenu>& t);

private:
    rf::Ref<GameManager_Master> gameManagerMaster;
    bool warnedNoInput_ = false;
};
