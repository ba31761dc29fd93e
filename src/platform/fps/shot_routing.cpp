/*
 * Finds what a shot ray meets and delivers the shot to it. firstShotHit filters the hits of one
 * ray, and its result is meant for routeShot, which passes the damage and impulse on and reports
 * what was reached. Neither keeps state between calls.
 */
#include "platform/fps/shot_routing.hpp"

#include "core/object.hpp"
#include "platform/fps/damage_receiver.hpp"
#include "platform/fps/explosive_prop.hpp"

namespace rf {

namespace {

bool inHierarchyOf(const SceneObject& o, const SceneObject* root) {
    return root != nullptr && (&o == root || o.transform().isChildOf(root->transform()));
}

}  // namespace

std::optional<RaycastHit> firstShotHit(const PhysicsWorld& physics, const Vec3& origin, const Vec3& direction,
                                       float range, LayerMask mask, const SceneObject* shooterRoot) {
    // Hits are tried in the order raycastAll returns them, and the first acceptable one ends the
    // search. Triggers are requested because an enemy hit volume may be one.
    for (RaycastHit& hit : physics.raycastAll(origin, direction, range, mask, QueryTriggers::Collide)) {
        const SceneObject* o = hit.object.get();
        const Collider* c = hit.collider.get();
        if (o == nullptr || c == nullptr || inHierarchyOf(*o, shooterRoot)) continue;
        if (c->isTrigger && o->layer() != kEnemyHitLayer) continue;
        return hit;
    }
    return std::nullopt;
}

ShotOutcome routeShot(const RaycastHit& hit, const ShotInfo& shot) {
    ShotOutcome out;
    SceneObject* o = hit.object.get();
    if (o == nullptr) return out;
    if (o->layer() == kEnemyHitLayer) {
        for (DamageReceiver* r : o->getComponents<DamageReceiver>()) {
            r->ApplyDamage(shot.damage, shot.direction, shot.shooterPosition, shot.shooter, true, false);
            ++out.receivers;
        }
    }
    // These checks are independent, not alternatives: one hit can damage receivers, a vehicle and
    // a prop, and still push the body.
    if (VehicleDamageReceiver* v = o->getComponentInParent<VehicleDamageReceiver>()) {
        v->ApplyDamage(shot.damage);
        out.vehicle = true;
    }
    if (ExplosiveProp* prop = o->getComponentInParent<ExplosiveProp>()) {
        prop->applyDamage(shot.damage);
        out.prop = true;
    }
    if (RigidBody* body = hit.rigidBody.get(); body != nullptr && !body->isKinematic && shot.force > 0.0f) {
        body->addForce(shot.direction * shot.force, ForceMode::Impulse);
        out.pushed = true;
    }
    return out;
}

}  // namespace rf
