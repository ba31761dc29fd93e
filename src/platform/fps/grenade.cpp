/*
 * Detonates once, set off by the fuse, by a contact if impact is enabled, or by a direct call. All
 * of these end in Explode, which cancels the pending fuse and hands a Blast filled from the fields
 * to explodeObject.
 */
#include "platform/fps/grenade.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/fps/blast.hpp"
#include "platform/fps/body_removal.hpp"

namespace rf {

// The fuse calls Explode by its bound name; a negative time counts as 0.
void Grenade::OnBegin() { invoke("Explode", std::max(0.0f, fuseTime)); }

void Grenade::OnHit(const ContactInfo& contact) {
    (void)contact;
    if (explodeOnImpact) Explode();
}

void Grenade::Explode() {
    if (exploded_) return;
    // Set before the blast, so a call arriving while it runs does nothing.
    exploded_ = true;
    cancelInvoke("Explode");
    Blast blast;
    blast.radius = blastRadius;
    blast.damage = damage;
    blast.force = force;
    explodeObject(object(), blast, explosionEffect, effectLifetime);
}

void Grenade::describe(TypeBuilder<Grenade>& t) {
    t.field("fuseTime", &Grenade::fuseTime);
    t.field("blastRadius", &Grenade::blastRadius);
    t.field("damage", &Grenade::damage);
    t.field("force", &Grenade::force);
    t.field("explodeOnImpact", &Grenade::explodeOnImpact);
    t.field("explosionEffect", &Grenade::explosionEffect);
    t.field("effectLifetime", &Grenade::effectLifetime);
    t.field("thrower", &Grenade::thrower);
    t.method("Explode", &Grenade::Explode);
}

}  // namespace rf
