#pragma once
// GameManager_Master: the game-wide event hub on the gameplay scene's object named
// "GameManager". Its listeners (menu, pause and cursor toggles) subscribe while active; each
// CallEvent... raises its list in subscription order and does nothing when it is empty.
// The player's integer health raises the game-over event; the back key raises the menu toggle.

#include "core/event.hpp"
#include "core/reflection.hpp"

namespace rf {
class World;
}

class GameManager_Master : public rf::Component {
public:
    // Handler kind of every hub event: no arguments, no result.
    using GameManagerHandler = rf::Event<>;

    GameManagerHandler MenuToggleEvent;         // the in-game menu was shown or hidden
    GameManagerHandler InventoryUIToggleEvent;  // the inventory screen was shown or hidden
    GameManagerHandler RestartLevelEvent;       // a level restart was asked for
    GameManagerHandler GoToMenuSceneEvent;      // a return to the menu scene was asked for
    GameManagerHandler GameOverEvent;           // the game is over

    // Set by CallEventGameOver (when someone listens); from then on the back key does nothing.
    bool isGameOver = false;
    // The inventory screen is shown; no logic sets it, scenes may.
    bool isInventoryUIOn = false;
    // Flipped by each menu toggle.
    bool isMenuOn = false;

    // Raise the matching event (nothing happens with no subscriber).
    void CallEventMenuToggle();
    void CallEventInventoryUIToggle();
    void CallEventRestartLevel();
    void CallEventGoToMenuScene();
    // Sets isGameOver and raises GameOverEvent, only when the event has subscribers.
    void CallEventGameOver();

    // Number of subscribers of each event, for the console and tests.
    int MenuToggleSubscribers() const { return static_cast<int>(MenuToggleEvent.size()); }
    int InventoryUIToggleSubscribers() const { return static_cast<int>(InventoryUIToggleEvent.size()); }
    int GameOverSubscribers() const { return static_cast<int>(GameOverEvent.size()); }

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<GameManager_Master>& t);
};

// The hub on the first object named "GameManager" (a root of that name first, then any
// object, inactive ones included), or nullptr when there is none or it carries no hub.
GameManager_Master* findGameManagerHub(rf::World& world);
