#pragma once
// Player_Master: the player's event hub for inventory, ammunition and health events. No game
// logic raises them; they are the entry points for scene events and the player package. The
// integer health (Player_Health) listens to the two health events.

#include <string>

#include "core/event.hpp"
#include "core/reflection.hpp"

class Player_Master : public rf::Component {
public:
    // Handler kinds: no arguments; an ammunition pickup; a health change.
    using GeneralEventHandler = rf::Event<>;
    using AmmoPickupEventHandler = rf::Event<std::string, int>;
    using PlayerHealthEventHandler = rf::Event<int>;

    GeneralEventHandler EventInventoryChanged;
    GeneralEventHandler EventHandsEmpty;
    GeneralEventHandler EventAmmoChanged;
    AmmoPickupEventHandler EventPickedUpAmmo;             // ammoName, quantity
    PlayerHealthEventHandler EventPlayerHealthDeduction;  // health lost
    PlayerHealthEventHandler EventPlayerHealthIncerase;   // health gained

    // Raise the matching event (nothing happens with no subscriber).
    void CallEventInventoryChanged();
    void CallEventHandsEmpty();
    void CallEventAmmoChanged();
    void CallEventPickedUpAmmo(std::string ammoName, int quantity);
    void CallEventPlayerHealthDeduction(int dmg);
    void CallEventPlayerHealthIncrease(int increase);

    // Subscribers of the two health events, for the console and tests.
    int HealthDeductionSubscribers() const { return static_cast<int>(EventPlayerHealthDeduction.size()); }
    int HealthIncreaseSubscribers() const { return static_cast<int>(EventPlayerHealthIncerase.size()); }

    // Bound methods for content and the console.
    static void describe(rf::TypeBuilder<Player_Master>& t);
};
