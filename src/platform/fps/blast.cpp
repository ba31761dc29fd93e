/*
 * Applies a blast's damage and push to whatever the physics world finds inside a sphere, and wraps
 * that into blowing up one object. detonate takes a list of colliders and, for each, looks on its
 * object and ancestors for things to hurt, using per-call sets so that a target with several
 * colliders counts once. explodeObject fills in centre and source from the object, detonates,
 * spawns the effect and destroys the object last, so the source still exists while damage is
 * handed out.
 */
#include "platform/fps/blast.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "core/object.hpp"
#include "core/value.hpp"
#include "core/world.hpp"
#include "platform/fps/body_removal.hpp"
#include "platform/fps/damage_receiver.hpp"
#include "platform/fps/explosive_prop.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/physics/physics.hpp"

namespace rf {

namespace {

constexpr float kUpwardsModifier = 1.0f;  // blasts throw bodies up as well as away

// True for the source and its descendants; without a source nothing is left out.
bool partOf(const SceneObject& o, const SceneObject* source) {
    return source != nullptr && (&o == source || o.transform().isChildOf(source->transform()));
}

}  // namespace

BlastOutcome detonate(World& world, const Blast& blast) {
    BlastOutcome out;
    // A NaN radius would pass the "<= 0" test alone, and the player's falloff later divides by the
    // radius.
    if (!isFinite(blast.centre) || !std::isfinite(blast.radius) || blast.radius <= 0.0f) {
        world.log().write("blast refused: radius " + formatFloat(blast.radius) +
                          " must be above 0 and the centre finite");
        return out;
    }
    PhysicsWorld* physics = world.service<PhysicsWorld>();
    if (physics == nullptr) {
        world.log().write("blast at the centre of " + std::string(blast.source ? blast.source->path() : "(none)") +
                          " reaches nothing: no physics service");
        return out;
    }
    const std::vector<Ref<Collider>> colliders =
        physics->overlapSphere(blast.centre, blast.radius, static_cast<LayerMask>(blast.mask), QueryTriggers::Collide);
    // insert().second is true only for the first sighting, so a vehicle with three colliders in
    // the sphere takes the damage once.
    std::set<const void*> vehicles, props, bodies;
    bool playerDone = false;
    for (const Ref<Collider>& ref : colliders) {
        Collider* c = ref.get();
        if (c == nullptr || c->destroyPending()) continue;  // gone since the query (an earlier receiver)
        SceneObject& o = c->object();
        if (o.destroyPending() || partOf(o, blast.source.get())) continue;
        ++out.colliders;
        for (DamageReceiver* r : o.getComponents<DamageReceiver>()) {
            r->ApplyDamage(blast.damage, Vec3(0.0f), blast.centre, blast.source, false, true);
            ++out.receivers;
        }
        // A receiver may have destroyed this collider, and both c and o are used below, so the
        // reference is tested again.
        if (!ref) continue;
        if (VehicleDamageReceiver* v = o.getComponentInParent<VehicleDamageReceiver>(); v && vehicles.insert(v).second) {
            v->ApplyDamage(blast.damage);
            ++out.vehicles;
        }
        // The prop only schedules its explosion here, so no second detonate runs inside this loop.
        if (ExplosiveProp* prop = o.getComponentInParent<ExplosiveProp>(); prop && props.insert(prop).second) {
            prop->applyDamage(blast.damage);
            ++out.props;
        }
        if (FpsPlayer* player = o.getComponentInParent<FpsPlayer>(); player && blast.hurtsPlayer && !playerDone) {
            playerDone = true;
            // Distance is measured to the midpoint between the player's origin and head. With
            // damage 150, radius 6 and distance 1.5, the share is 0.75 and the player takes 112.5.
            // The clamp covers a collider that reaches into the sphere while the midpoint lies
            // outside it, giving 0 damage.
            const Vec3 chest = (player->transform().position() + player->headTransform().position()) * 0.5f;
            const float distance = glm::length(chest - blast.centre);
            const float share = std::clamp(1.0f - distance / blast.radius, 0.0f, 1.0f);
            player->applyDamage(blast.damage * share, blast.source, false);
            out.player = true;
        }
        if (RigidBody* body = c->attachedRigidBody(); body && blast.force > 0.0f && bodies.insert(body).second) {
            body->addExplosionForce(blast.force, blast.centre, blast.radius, kUpwardsModifier);
            ++out.bodies;
        }
    }
    return out;
}

}  // namespace rf

namespace rf {

// The blast is taken by value because its centre and source are overwritten here.
BlastOutcome explodeObject(SceneObject& object, Blast blast, const SpawnTemplate& effect, float effectLifetime) {
    World& world = object.world();
    blast.centre = object.transform().position();
    blast.source = Ref<SceneObject>(&object);
    const BlastOutcome outcome = detonate(world, blast);
    if (!effect.empty()) {
        if (SceneObject* fx = world.spawn(effect, blast.centre, identityQuat())) removeAfter(*fx, effectLifetime);
    }
    world.destroy(&object);
    return outcome;
}

}  // namespace rf
