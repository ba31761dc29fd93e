/*
 * Throws nearby rigid bodies outward from this object's position. Explode finds colliders with a
 * sphere query and works on the bodies behind them. The sound is handled first, so it does not
 * depend on a physics service or a positive Radius.
 */
#include "weapons/ws_explosion.hpp"

#include <set>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/physics/physics.hpp"
#include "weapons/weapon_support.hpp"

namespace {
constexpr float kUpwardsModifier = 3.0f;
}

int WS_Explosion::Explode() {
    const rf::Vec3 centre = transform().position();
    if (const rf::AudioClip* clip = weapons::pickClip(world().random(), Sounds))
        weapons::playClipAt(world(), *clip, centre);
    rf::PhysicsWorld* physics = world().service<rf::PhysicsWorld>();
    if (physics == nullptr || Radius <= 0) return 0;
    std::set<rf::RigidBody*> pushed;
    for (const rf::Ref<rf::Collider>& ref : physics->overlapSphere(centre, static_cast<float>(Radius))) {
        rf::Collider* c = ref.get();
        rf::RigidBody* body = c != nullptr ? c->attachedRigidBody() : nullptr;
        // A body with three colliders in the sphere turns up three times; the set lets it through
        // once, as repeated forces would add up.
        if (body == nullptr || !pushed.insert(body).second) continue;
        body->useGravity = true;
        // A kinematic body does not respond to forces, so this must precede the push.
        body->isKinematic = false;
        body->addExplosionForce(static_cast<float>(Force), centre, static_cast<float>(Radius), kUpwardsModifier);
    }
    return static_cast<int>(pushed.size());
}

void WS_Explosion::describe(rf::TypeBuilder<WS_Explosion>& t) {
    t.field("Force", &WS_Explosion::Force);
    t.field("Radius", &WS_Explosion::Radius);
    t.field("Sounds", &WS_Explosion::Sounds);
    t.method("Explode", &WS_Explosion::Explode);
}
