/*
 * Passes each call straight to the matching event, so the raising side needs only this component
 * and no knowledge of who listens. The hub keeps no health, ammunition or inventory of its own;
 * amounts go to the subscribers as given, with no sign or range check here. The same calls are
 * bound by name for content and the console.
 */
#include "mission/player_master.hpp"

void Player_Master::CallEventInventoryChanged() { EventInventoryChanged.raise(); }

void Player_Master::CallEventHandsEmpty() { EventHandsEmpty.raise(); }

void Player_Master::CallEventAmmoChanged() { EventAmmoChanged.raise(); }

void Player_Master::CallEventPickedUpAmmo(std::string ammoName, int quantity) {
    // The name was taken by value, so it is moved on rather than copied again.
    EventPickedUpAmmo.raise(std::move(ammoName), quantity);
}

void Player_Master::CallEventPlayerHealthDeduction(int dmg) { EventPlayerHealthDeduction.raise(dmg); }

void Player_Master::CallEventPlayerHealthIncrease(int increase) { EventPlayerHealthIncerase.raise(increase); }

void Player_Master::describe(rf::TypeBuilder<Player_Master>& t) {
    t.method("CallEventInventoryChanged", &Player_Master::CallEventInventoryChanged);
    t.method("CallEventHandsEmpty", &Player_Master::CallEventHandsEmpty);
    t.method("CallEventAmmoChanged", &Player_Master::CallEventAmmoChanged);
    t.method("CallEventPickedUpAmmo", &Player_Master::CallEventPickedUpAmmo);
    t.method("CallEventPlayerHealthDeduction", &Player_Master::CallEventPlayerHealthDeduction);
    t.method("CallEventPlayerHealthIncrease", &Player_Master::CallEventPlayerHealthIncrease);
    t.method("HealthDeductionSubscribers", &Player_Master::HealthDeductionSubscribers);
    t.method("HealthIncreaseSubscribers", &Player_Master::HealthIncreaseSubscribers);
}
