/*
 * Forwards requests from menus, input and gameplay to whichever components subscribed to the
 * matching event, and locates the hub object for callers that hold no reference to it. The raise
 * methods are thin wrappers, except that game over also records state. The toggle components on
 * the same object hang on these events, so one game over can flip the menu, which in turn raises
 * the menu toggle that pauses time.
 */
#include "mission/game_manager_master.hpp"

#include "core/object.hpp"
#include "core/world.hpp"

void GameManager_Master::CallEventMenuToggle() { MenuToggleEvent.raise(); }

void GameManager_Master::CallEventInventoryUIToggle() { InventoryUIToggleEvent.raise(); }

void GameManager_Master::CallEventRestartLevel() { RestartLevelEvent.raise(); }

void GameManager_Master::CallEventGoToMenuScene() { GoToMenuSceneEvent.raise(); }

// The flag is set before the raise, so a listener that reads isGameOver while handling the event
// already sees true. Nothing here tests the flag first, so a second call raises the event again.
void GameManager_Master::CallEventGameOver() {
    if (GameOverEvent.empty()) return;  // nobody listens: the game is not marked over
    isGameOver = true;
    GameOverEvent.raise();
}

void GameManager_Master::describe(rf::TypeBuilder<GameManager_Master>& t) {
    t.field("isGameOver", &GameManager_Master::isGameOver);
    t.field("isInventoryUIOn", &GameManager_Master::isInventoryUIOn);
    t.field("isMenuOn", &GameManager_Master::isMenuOn);
    t.method("CallEventMenuToggle", &GameManager_Master::CallEventMenuToggle);
    t.method("CallEventInventoryUIToggle", &GameManager_Master::CallEventInventoryUIToggle);
    t.method("CallEventRestartLevel", &GameManager_Master::CallEventRestartLevel);
    t.method("CallEventGoToMenuScene", &GameManager_Master::CallEventGoToMenuScene);
    t.method("CallEventGameOver", &GameManager_Master::CallEventGameOver);
    t.method("MenuToggleSubscribers", &GameManager_Master::MenuToggleSubscribers);
    t.method("InventoryUIToggleSubscribers", &GameManager_Master::InventoryUIToggleSubscribers);
    t.method("GameOverSubscribers", &GameManager_Master::GameOverSubscribers);
}

// The cheap root path lookup comes first, and the walk over the world's objects runs only when it
// fails. The visitor returns false to stop at the first name match. If that object carries no hub
// the result is nullptr; later objects of the same name are not tried.
GameManager_Master* findGameManagerHub(rf::World& world) {
    rf::SceneObject* holder = world.find("/GameManager");
    if (holder == nullptr)
        world.visitAll([&holder](rf::SceneObject& o) {
            if (o.name() != "GameManager") return true;
            holder = &o;
            return false;
        });
    return holder != nullptr ? holder->getComponent<GameManager_Master>() : nullptr;
}
