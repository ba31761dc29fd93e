#pragma once
// GameManager_ToggleCursor: listens to the game hub's menu and inventory toggles for the
// cursor lock. Touch devices have no cursor, so its operations do nothing; it keeps the
// subscription so a scene can carry it and the lock state stays readable.

#include "core/reflection.hpp"
#include "core/ref.hpp"

class GameManager_Master;

class GameManager_ToggleCursor : public rf::Component {
public:
    // Finds the hub on this object and listens to its menu and inventory toggles.
    void OnActivate() override;
    // Stops listening.
    void OnDeactivate() override;

    // The hub's toggles land here; there is no cursor to lock, so nothing changes.
    void ToggleCursorState();
    // Would apply isCursorLocked to the cursor; does nothing without one.
    void CheckIfCursorShouldBeLocked();

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<GameManager_ToggleCursor>& t);

private:
    rf::Ref<GameManager_Master> gameManagerMaster;
    bool isCursorLocked = true;
};
