#pragma once
// Enemy_CollisionField: a trigger volume on the enemy's body. A rigid body of at least
// massRequirement entering it raises the hub's EventEnemyDeductHealth with
// trunc(damageFactor x mass x speed); the health is not touched (the navigation pause and the
// animation listen). Lighter bodies and colliders without a body are ignored. At the death
// the volume's object is deactivated.

#include <string>

#include "core/component.hpp"
#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "platform/physics/physics.hpp"

class Enemy_Master;

class Enemy_CollisionField : public rf::Component {
public:
    float massRequirement = 50.0f;  // least mass of a body that deals damage

    void OnActivate() override;
    void OnDeactivate() override;
    // A collider entered the volume.
    void OnVolumeEnter(rf::Component& otherCollider) override;

    // The impact of `body`: remembered, then turned into damage when heavy enough.
    void strike(rf::RigidBody& body);
    // Deactivates the volume's object.
    void DisableThis();

    int lastDamage() const { return damageToApply; }
    rf::RigidBody* lastStriker() const { return rigidBodyStrikingMe.get(); }

    static void describe(rf::TypeBuilder<Enemy_CollisionField>& t);

private:
    // Bound "OnVolumeEnter": the first collider on the object at a world path enters.
    void enterByPath(const std::string& path);

    rf::Ref<Enemy_Master> enemyMaster;           // hub on the root of the hierarchy
    rf::Ref<rf::RigidBody> rigidBodyStrikingMe;  // the latest striking body
    int damageToApply = 0;                       // damage of the latest impact
    float damageFactor = 0.1f;                   // damage per unit of mass x speed
    rf::Ref<Enemy_Master> subscribed_;
    bool warned_ = false;
};
