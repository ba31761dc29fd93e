/*
 * Keeps the player's health between 0 and a cap as events change it, and raises game over when it
 * runs out. Activation looks up the two hubs, shows the current value and subscribes to the player
 * hub's deduction and increase events; deactivation unsubscribes.
 */
#include "mission/player_health.hpp"

#include <algorithm>
#include <string>

#include "core/object.hpp"
#include "core/world.hpp"
#include "mission/game_manager_master.hpp"
#include "mission/player_master.hpp"
#include "platform/widgets/widgets.hpp"

namespace {
// Upper limit applied by increases; it does not set the starting health.
constexpr int kFullHealth = 100;
}

void Player_Health::SetInitialReferences() {
    gameManagerMaster = findGameManagerHub(world());
    playerMaster = object().getComponent<Player_Master>();
    if (!gameManagerMaster)
        world().log().write("Player_Health " + object().path() +
                            ": no GameManager_Master on an object named \"GameManager\"; health 0 ends nothing");
    if (!playerMaster)
        world().log().write("Player_Health " + object().path() +
                            ": no Player_Master on this object; no health event reaches it");
}

// The lookup has to come first, because the subscriptions below use the hub it finds.
void Player_Health::OnActivate() {
    SetInitialReferences();
    SetUI();
    if (Player_Master* hub = playerMaster.get()) {
        hub->EventPlayerHealthDeduction.add(this, &Player_Health::DeductHealth);
        hub->EventPlayerHealthIncerase.add(this, &Player_Health::IncreaseHealth);
    }
}

// Mirrors the subscriptions of OnActivate, so reactivating does not leave a handler registered
// twice. Nothing is removed when the hub is missing.
void Player_Health::OnDeactivate() {
    if (Player_Master* hub = playerMaster.get()) {
        hub->EventPlayerHealthDeduction.remove(this, &Player_Health::DeductHealth);
        hub->EventPlayerHealthIncerase.remove(this, &Player_Health::IncreaseHealth);
    }
}

// With 30 health, a deduction of 50 gives -20, which is set to 0 before game over is raised.
// Further hits at 0 come this way again, hence the isGameOver test.
void Player_Health::DeductHealth(int healthChange) {
    playerHealth -= healthChange;
    if (playerHealth > 0) return;  // the text follows at the next increase or activation
    playerHealth = 0;
    GameManager_Master* hub = gameManagerMaster.get();
    // Game over is one-way: a second raise would toggle the menu (and the pause) back.
    if (hub != nullptr && !hub->isGameOver) hub->CallEventGameOver();
}

// Healing stops at the cap: 90 plus 25 gives 100.
void Player_Health::IncreaseHealth(int HealthChange) {
    playerHealth = std::min(playerHealth + HealthChange, kFullHealth);
    SetUI();
}

void Player_Health::SetUI() {
    if (rf::Text* text = healthText.get()) text->text = std::to_string(playerHealth);
}

// Waits four seconds, then takes 100 through the normal path, which empties any health up to the
// cap.
rf::Sequence Player_Health::TestHealthDeduction() {
    co_await rf::WaitSeconds{4.0f};
    DeductHealth(100);
}

void Player_Health::describe(rf::TypeBuilder<Player_Health>& t) {
    t.field("gameManagerMaster", &Player_Health::gameManagerMaster);
    t.field("playerMaster", &Player_Health::playerMaster);
    t.field("playerHealth", &Player_Health::playerHealth);
    t.field("healthText", &Player_Health::healthText);
    t.method("DeductHealth", &Player_Health::DeductHealth);
    t.method("IncreaseHealth", &Player_Health::IncreaseHealth);
    t.method("SetUI", &Player_Health::SetUI);
    t.method("SetInitialReferences", &Player_Health::SetInitialReferences);
    t.method("TestHealthDeduction", &Player_Health::TestHealthDeduction);
}
