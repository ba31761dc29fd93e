#pragma once
// FpsTarget: a practice target for ranges and tests. It receives damage like an enemy hit
// volume (put it on kEnemyHitLayer) and counts what it got; with `dropTime` above 0 it tips
// over on a hit and stands up again that many seconds later.

#include "core/component.hpp"
#include "core/math.hpp"
#include "core/reflection.hpp"
#include "platform/fps/damage_receiver.hpp"

namespace rf {

class FpsTarget : public Component, public DamageReceiver {
public:
    int hits = 0;                  // ApplyDamage calls so far
    float damageTaken = 0.0f;      // their total damage
    int explosionHits = 0;         // of which from blasts
    Vec3 lastDirection{0.0f};      // attackDir of the latest hit
    Vec3 lastAttackerPosition{0.0f};
    bool lastFromPlayer = false;   // isPlayer of the latest hit
    float dropTime = 0.0f;         // seconds it lies down after a hit (0: it never tips over)

    void ApplyDamage(float damage, Vec3 attackDir, Vec3 attackerPos, Ref<SceneObject> attacker, bool isPlayer,
                     bool isExplosion) override;
    // Bound "ResetHits": clears the counters.
    void ResetHits();
    // Bound "StandUp": stands the target up again.
    void StandUp();
    bool down() const { return down_; }

    // Fields and bound methods for content and the console.
    static void describe(TypeBuilder<FpsTarget>& t);

private:
    bool down_ = false;
    Quat standing_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace rf
