#pragma once
// Enemy_DamageHandler: one hit volume of an enemy's body (a collider on layer 22). Shots of
// the player's firearm and blasts reach it through the first-person package's DamageReceiver;
// it scales the damage by `damageMultiplier`, picks a hit reaction from `Hits` (seeded random)
// and passes the hit on to the enemy's Enemy_Health.
//
// Content faults (empty `Hits`, no `EnemyHealth`) log one line naming the volume; the hit is
// still passed on with the name "" when only `Hits` is missing, and dropped without a health.

#include <string>
#include <vector>

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "platform/fps/fps.hpp"

class Enemy_Health;

class Enemy_DamageHandler : public rf::Component, public rf::DamageReceiver {
public:
    float damageMultiplier = 1.0f;        // factor on every damage reaching this volume
    rf::Ref<Enemy_Health> EnemyHealth;    // the health this volume feeds
    std::string Hit;                      // hit reaction chosen for the latest hit
    std::vector<std::string> Hits{"Hit1", "Hit2", "Hit3"};  // reactions to choose from

    // A shot or a blast (see rf::DamageReceiver for the arguments).
    void ApplyDamage(float damage, rf::Vec3 attackDir, rf::Vec3 attackerPos, rf::Ref<rf::SceneObject> attacker,
                     bool isPlayer, bool isExplosion) override;

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<Enemy_DamageHandler>& t);

private:
    // Bound "ApplyDamage": from the object at `attackerPath` as a shot, or a blast centred there.
    void applyFromConsole(float damage, const std::string& attackerPath, bool isPlayer, bool isExplosion);
    bool warnedHits_ = false;
    bool warnedHealth_ = false;
};
