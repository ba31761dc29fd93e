#pragma once
// GameManager_TogglePause: pauses and resumes the game (time scale 0 / 1) on every menu or
// inventory toggle of the game hub on the same object.

#include "core/reflection.hpp"
#include "core/ref.hpp"

class GameManager_Master;

class GameManager_TogglePause : public rf::Component {
public:
    // Finds the hub on this object and listens to its menu and inventory toggles.
    void OnActivate() override;
    // Stops listening.
    void OnDeactivate() override;

    // Paused: time scale 1 and not paused; otherwise time scale 0 and paused.
    void TogglePause();
    // The game is paused by this listener.
    bool paused() const { return isPause; }

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<GameManager_TogglePause>& t);

private:
    rf::Ref<GameManager_Master> gameManagerMaster;
    bool isPause = false;
};
