#pragma once
// Player_Health: the player's integer health beside the player hub. It follows the hub's
// health events (capped at 100 when raised) and raises the game hub's game-over event when it
// reaches 0. No game logic raises those events: this acts only when scene events or the
// player package do. The package's own hit points are the health that matters in play.

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/sequence.hpp"

namespace rf {
class Text;
}
class GameManager_Master;
class Player_Master;

class Player_Health : public rf::Component {
public:
    // Integer health (scene content), never above 100 after an increase.
    int playerHealth = 100;
    // Optional: shows playerHealth.
    rf::Ref<rf::Text> healthText;

    // Finds the hubs, shows the health and listens to the player hub's health events.
    void OnActivate() override;
    // Stops listening.
    void OnDeactivate() override;

    // Lowers the health; at 0 or below it is 0 and the game is over (raised once).
    void DeductHealth(int healthChange);
    // Raises the health, at most to 100, and shows it.
    void IncreaseHealth(int HealthChange);
    // Shows playerHealth on healthText when it is set.
    void SetUI();
    // Finds the game hub (on the object named "GameManager") and the player hub (this object).
    void SetInitialReferences();
    // Test sequence: after 4 s, DeductHealth(100).
    rf::Sequence TestHealthDeduction();

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<Player_Health>& t);

private:
    rf::Ref<GameManager_Master> gameManagerMaster;
    rf::Ref<Player_Master> playerMaster;
};
