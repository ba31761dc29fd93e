#pragma once
// Enemy_Controller: an enemy's behaviour controller. So far only its alert state exists, as
// the level director and the HUD drive it: GetAlert raises it once, SetEnemytoDefualtState
// clears it. Movement, cover and firing come with the enemy behaviour work.

#include "core/component.hpp"
#include "core/reflection.hpp"

class Enemy_Controller : public rf::Component {
public:
    // Alerts the enemy; a second alert changes nothing.
    void GetAlert();
    // Clears the alert and ends the enemy's sequences.
    void SetEnemytoDefualtState();
    // The enemy is alerted.
    bool isAlerted() const { return isEnemyAert; }

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<Enemy_Controller>& t);

private:
    bool isEnemyAert = false;
};
