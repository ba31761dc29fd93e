/*
 * Turns the hub's menu and inventory toggles into a world time scale of 0 or 1. Both events feed
 * one flag, so the result depends on how many toggles have arrived, not on which screen raised
 * them.
 */
#include "mission/game_manager_toggle_pause.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "mission/game_manager_master.hpp"

void GameManager_TogglePause::OnActivate() {
    gameManagerMaster = object().getComponent<GameManager_Master>();
    GameManager_Master* hub = gameManagerMaster.get();
    if (hub == nullptr) {
        world().log().write("GameManager_TogglePause " + object().path() +
                            ": no GameManager_Master on this object; nothing will pause the game");
        return;
    }
    hub->MenuToggleEvent.add(this, &GameManager_TogglePause::TogglePause);
    hub->InventoryUIToggleEvent.add(this, &GameManager_TogglePause::TogglePause);
}

// Only the subscriptions end here; isPause and the time scale keep their current values.
void GameManager_TogglePause::OnDeactivate() {
    GameManager_Master* hub = gameManagerMaster.get();
    if (hub == nullptr) return;
    hub->MenuToggleEvent.remove(this, &GameManager_TogglePause::TogglePause);
    hub->InventoryUIToggleEvent.remove(this, &GameManager_TogglePause::TogglePause);
}

// Starting from false, the first toggle sets the scale to 0 and the second sets it to 1. Resuming
// writes exactly 1, whatever scale was in force before the pause.
void GameManager_TogglePause::TogglePause() {
    isPause = !isPause;
    world().setTimeScale(isPause ? 0.0f : 1.0f);
}

void GameManager_TogglePause::describe(rf::TypeBuilder<GameManager_TogglePause>& t) {
    t.field("gameManagerMaster", &GameManager_TogglePause::gameManagerMaster);
    t.field("isPause", &GameManager_TogglePause::isPause);
    t.method("TogglePause", &GameManager_TogglePause::TogglePause);
}
