/*
 * Drives the menu panel from two triggers: a back key release polled every tick, and the hub's
 * game-over event. Both end in ToggleMenu, which flips the panel, then the hub's isMenuOn, then
 * raises the menu toggle that pauses or resumes the game. OnBegin sets the starting state that
 * these flips rely on, since the panel and the flag are each inverted rather than set.
 */
#include "mission/game_manager_toggle_menu.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "mission/game_manager_master.hpp"
#include "platform/input/input.hpp"

void GameManager_ToggleMenu::OnActivate() {
    gameManagerMaster = object().getComponent<GameManager_Master>();
    if (GameManager_Master* hub = gameManagerMaster.get()) {
        hub->GameOverEvent.add(this, &GameManager_ToggleMenu::ToggleMenu);
        return;
    }
    world().log().write("GameManager_ToggleMenu " + object().path() +
                        ": no GameManager_Master on this object; the menu only follows the back key");
}

void GameManager_ToggleMenu::OnDeactivate() {
    if (GameManager_Master* hub = gameManagerMaster.get()) hub->GameOverEvent.remove(this, &GameManager_ToggleMenu::ToggleMenu);
}

// Without a panel the hub's flag is left as it is, since there is nothing for it to match.
void GameManager_ToggleMenu::OnBegin() {
    // The panel is usually left visible in the editor. Closing it here without a toggle keeps
    // isMenuOn in step with it and leaves the game running (a toggle would pause at once).
    rf::SceneObject* panel = menu.get();
    if (panel == nullptr) {
        world().log().write("GameManager_ToggleMenu " + object().path() + ": no menu panel is assigned");
        return;
    }
    panel->setActive(false);
    if (GameManager_Master* hub = gameManagerMaster.get()) hub->isMenuOn = false;
}

void GameManager_ToggleMenu::OnTick() { CheckForMenuToggleRequest(); }

// The guards apply to the back key only; the game-over event calls ToggleMenu directly, so the
// menu can still react although isGameOver is already true by then. Without a hub there is no
// state to check and the key always toggles.
void GameManager_ToggleMenu::CheckForMenuToggleRequest() {
    const rf::Input* input = world().service<rf::Input>();
    if (input == nullptr) {
        // This runs every tick, so the flag limits the message to one line per component.
        if (!warnedNoInput_) world().log().write("GameManager_ToggleMenu: no input service; the back key is not read");
        warnedNoInput_ = true;
        return;
    }
    if (!input->getButtonUp(kBackButton)) return;
    const GameManager_Master* hub = gameManagerMaster.get();
    if (hub != nullptr && (hub->isGameOver || hub->isInventoryUIOn)) return;
    ToggleMenu();
}

void GameManager_ToggleMenu::ToggleMenu() {
    rf::SceneObject* panel = menu.get();
    if (panel == nullptr) {
        world().log().write("GameManager_ToggleMenu " + object().path() +
                            ": no menu panel is assigned; assign the panel to toggle in 'menu'");
        return;
    }
    // activeSelf is the panel's own switch, so an inactive parent does not affect which way it
    // flips.
    panel->setActive(!panel->activeSelf());
    GameManager_Master* hub = gameManagerMaster.get();
    if (hub == nullptr) return;
    // Flipped before the raise, so listeners read the new state. For example, with a hidden panel
    // and isMenuOn false, one call leaves the panel active and isMenuOn true, and the next call
    // reverses both.
    hub->isMenuOn = !hub->isMenuOn;
    hub->CallEventMenuToggle();
}

void GameManager_ToggleMenu::describe(rf::TypeBuilder<GameManager_ToggleMenu>& t) {
    t.field("menu", &GameManager_ToggleMenu::menu);
    t.field("gameManagerMaster", &GameManager_ToggleMenu::gameManagerMaster);
    t.method("CheckForMenuToggleRequest", &GameManager_ToggleMenu::CheckForMenuToggleRequest);
    t.method("ToggleMenu", &GameManager_ToggleMenu::ToggleMenu);
}
