/*
 * Subscribes to the hub's menu and inventory toggles while active and unsubscribes when
 * deactivated. The handler is empty, so a toggle arriving here changes no state and isCursorLocked
 * keeps its value.
 */
#include "mission/game_manager_toggle_cursor.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "mission/game_manager_master.hpp"

// The hub must sit on the same object, because the lookup does not search parents or the scene.
// Even with an empty handler, the subscription counts in the hub's MenuToggleSubscribers and
// InventoryUIToggleSubscribers.
void GameManager_ToggleCursor::OnActivate() {
    gameManagerMaster = object().getComponent<GameManager_Master>();
    GameManager_Master* hub = gameManagerMaster.get();
    if (hub == nullptr) {
        world().log().write("GameManager_ToggleCursor " + object().path() + ": no GameManager_Master on this object");
        return;
    }
    hub->MenuToggleEvent.add(this, &GameManager_ToggleCursor::ToggleCursorState);
    hub->InventoryUIToggleEvent.add(this, &GameManager_ToggleCursor::ToggleCursorState);
}

// Uses the hub stored at activation, and removes the same object and method pairs that were added
// there. A null hub means there is nothing to remove.
void GameManager_ToggleCursor::OnDeactivate() {
    GameManager_Master* hub = gameManagerMaster.get();
    if (hub == nullptr) return;
    hub->MenuToggleEvent.remove(this, &GameManager_ToggleCursor::ToggleCursorState);
    hub->InventoryUIToggleEvent.remove(this, &GameManager_ToggleCursor::ToggleCursorState);
}

void GameManager_ToggleCursor::ToggleCursorState() {}

void GameManager_ToggleCursor::CheckIfCursorShouldBeLocked() {}

void GameManager_ToggleCursor::describe(rf::TypeBuilder<GameManager_ToggleCursor>& t) {
    t.field("gameManagerMaster", &GameManager_ToggleCursor::gameManagerMaster);
    t.field("isCursorLocked", &GameManager_ToggleCursor::isCursorLocked);
    t.method("ToggleCursorState", &GameManager_ToggleCursor::ToggleCursorState);
    t.method("CheckIfCursorShouldBeLocked", &GameManager_ToggleCursor::CheckIfCursorShouldBeLocked);
}
