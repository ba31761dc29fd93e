/*
 * Turns damage into a single delayed explosion. applyDamage lowers the hit points and, when they
 * run out, schedules Explode by name; Explode can also be called directly and hands a Blast to
 * explodeObject. Two flags, triggered_ and exploded_, keep either path from happening twice.
 */
#include "platform/fps/explosive_prop.hpp"

#include <cmath>

#include "core/object.hpp"
#include "core/value.hpp"
#include "core/world.hpp"
#include "platform/fps/blast.hpp"
#include "platform/fps/body_removal.hpp"

namespace rf {

void ExplosiveProp::applyDamage(float amount) {
    if (!std::isfinite(amount) || amount < 0.0f) {
        world().log().write("ExplosiveProp " + object().path() + ": damage " + formatFloat(amount) +
                            " refused (it must be a finite amount of 0 or more)");
        return;
    }
    // Later hits can neither restart the delay nor schedule a second blast.
    if (triggered_) return;
    // From 30 hit points, a hit of 25 leaves 5 and the next one leaves -20, which triggers the
    // prop.
    hitPoints -= amount;
    if (hitPoints > 0.0f) return;
    triggered_ = true;
    // Even without a delay the blast waits for the delayed-call phase, so a chain of props never
    // recurses inside one blast.
    invoke("Explode", std::max(0.0f, chainDelay));
}

void ExplosiveProp::Explode() {
    if (exploded_) return;
    exploded_ = triggered_ = true;
    // Drops the pending delayed call when Explode was called directly during the delay.
    cancelInvoke("Explode");
    // explodeObject sets centre and source; the mask and hurtsPlayer keep their defaults.
    Blast blast;
    blast.radius = blastRadius;
    blast.damage = damage;
    blast.force = force;
    explodeObject(object(), blast, explosionEffect, effectLifetime);
}

void ExplosiveProp::describe(TypeBuilder<ExplosiveProp>& t) {
    t.field("hitPoints", &ExplosiveProp::hitPoints);
    t.field("blastRadius", &ExplosiveProp::blastRadius);
    t.field("damage", &ExplosiveProp::damage);
    t.field("force", &ExplosiveProp::force);
    t.field("chainDelay", &ExplosiveProp::chainDelay);
    t.field("explosionEffect", &ExplosiveProp::explosionEffect);
    t.field("effectLifetime", &ExplosiveProp::effectLifetime);
    t.method("ApplyDamage", &ExplosiveProp::ApplyDamage);
    t.method("Explode", &ExplosiveProp::Explode);
    t.method("IsTriggered", &ExplosiveProp::triggered);
}

}  // namespace rf
