#pragma once
// Enemy_RagdollActivation: on a bone of the living body that falls as a ragdoll when the
// enemy's hub raises EventEnemyDie (content actions only; the death of Enemy_Health swaps the
// body for a separate ragdoll instead). Its rigid body turns dynamic with gravity and its
// collider solid; each only when present.

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "platform/physics/physics.hpp"

class Enemy_Master;

class Enemy_RagdollActivation : public rf::Component {
public:
    rf::Ref<Enemy_Master> enemyMaster;   // hub on the root of the hierarchy (found on activation)
    rf::Ref<rf::Collider> myCollider;    // own collider, may be empty
    rf::Ref<rf::RigidBody> myRigidbody;  // own rigid body, may be empty

    // Finds the hub and its own collider and body, then listens for the death.
    void OnActivate() override;
    void OnDeactivate() override;

    // Lets the bone fall: body dynamic with gravity, collider solid and enabled.
    void ActivateRagdoll();

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<Enemy_RagdollActivation>& t);

private:
    rf::Ref<Enemy_Master> subscribed_;  // the hub the handler was added to
    bool warned_ = false;
};
