#pragma once
// ExplosiveProp: a barrel, gas tank or mine that blows up once its hit points are gone. Shots,
// blasts and projectile damage lower them (applyDamage, also the message "ApplyDamage"); at 0
// or below it waits `chainDelay` (so neighbours go off one after the other), detonates a Blast,
// spawns its effect and removes its object.

#include "core/component.hpp"
#include "core/reflection.hpp"
#include "core/spawn_template.hpp"

namespace rf {

class ExplosiveProp : public Component {
public:
    float hitPoints = 30.0f;        // damage it takes before blowing up
    float blastRadius = 6.0f;       // reach of its blast
    float damage = 150.0f;          // blast damage
    float force = 80.0f;            // explosion force on rigid bodies
    float chainDelay = 0.15f;       // seconds from the killing damage to the blast
    SpawnTemplate explosionEffect;  // optional: spawned at the blast
    float effectLifetime = 3.0f;    // seconds before the effect is removed

    // Lowers the hit points; ignored once the prop is going off. Negative or non-finite
    // amounts are refused with a log line.
    void applyDamage(float amount);
    // Bound "ApplyDamage".
    void ApplyDamage(float amount) { applyDamage(amount); }
    // Detonates now (once).
    void Explode();
    // The killing damage arrived (the blast follows after chainDelay).
    bool triggered() const { return triggered_; }
    bool exploded() const { return exploded_; }

    // Fields and bound methods for content and the console.
    static void describe(TypeBuilder<ExplosiveProp>& t);

private:
    bool triggered_ = false;
    bool exploded_ = false;
};

}  // namespace rf
