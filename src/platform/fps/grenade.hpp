#pragma once
// Grenade: a thrown explosive. `fuseTime` game seconds after it comes into play (or at its
// first contact with explodeOnImpact) it detonates a Blast at its position, spawns its effect
// and removes its object.

#include "core/component.hpp"
#include "core/reflection.hpp"
#include "core/spawn_template.hpp"

namespace rf {

class Grenade : public Component {
public:
    float fuseTime = 2.5f;          // seconds from the throw to the blast
    float blastRadius = 7.0f;       // reach of the blast
    float damage = 120.0f;          // blast damage
    float force = 60.0f;            // explosion force on rigid bodies
    bool explodeOnImpact = false;   // detonate at the first contact instead
    SpawnTemplate explosionEffect;  // optional: spawned at the blast
    float effectLifetime = 3.0f;    // seconds before the effect is removed
    Ref<SceneObject> thrower;       // who threw it (may be empty)

    // Detonates now (once).
    void Explode();
    bool exploded() const { return exploded_; }

    // Lights the fuse.
    void OnBegin() override;
    // Detonates on contact with explodeOnImpact.
    void OnHit(const ContactInfo& contact) override;
    // Fields and bound methods for content and the console.
    static void describe(TypeBuilder<Grenade>& t);

private:
    bool exploded_ = false;
};

}  // namespace rf
