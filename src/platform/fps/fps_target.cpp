/*
 * Counts hits and remembers the latest one, then tips the target over if it has a drop time.
 * Standing up is a delayed call to StandUp by its bound name, so that name must stay registered in
 * describe. The down flag links the two and guards the saved upright rotation.
 */
#include "platform/fps/fps_target.hpp"

#include "core/object.hpp"
#include "core/world.hpp"

namespace rf {

namespace {

constexpr float kDownAngle = 80.0f;  // degrees a hit target tips back

}  // namespace

void FpsTarget::ApplyDamage(float damage, Vec3 attackDir, Vec3 attackerPos, Ref<SceneObject> attacker, bool isPlayer,
                            bool isExplosion) {
    (void)attacker;
    ++hits;
    damageTaken += damage;
    if (isExplosion) ++explosionHits;
    lastDirection = attackDir;
    lastAttackerPosition = attackerPos;
    lastFromPlayer = isPlayer;
    // A hit on a target already lying down still counts, but must not save the tipped rotation as
    // the upright one.
    if (dropTime > 0.0f && !down_) {
        down_ = true;
        standing_ = transform().localRotation();
        transform().setLocalRotation(standing_ * eulerToQuat(Vec3(-kDownAngle, 0.0f, 0.0f)));
        invoke("StandUp", dropTime);
    }
}

// Clears the counts only; the last-hit fields and the pose stay.
void FpsTarget::ResetHits() {
    hits = 0;
    damageTaken = 0.0f;
    explosionHits = 0;
}

void FpsTarget::StandUp() {
    // Without a preceding drop, standing_ holds no saved pose, and restoring it would overwrite
    // the placed rotation.
    if (!down_) return;
    down_ = false;
    transform().setLocalRotation(standing_);
}

void FpsTarget::describe(TypeBuilder<FpsTarget>& t) {
    t.field("hits", &FpsTarget::hits);
    t.field("damageTaken", &FpsTarget::damageTaken);
    t.field("explosionHits", &FpsTarget::explosionHits);
    t.field("lastDirection", &FpsTarget::lastDirection);
    t.field("lastAttackerPosition", &FpsTarget::lastAttackerPosition);
    t.field("lastFromPlayer", &FpsTarget::lastFromPlayer);
    t.field("dropTime", &FpsTarget::dropTime);
    t.method("ResetHits", &FpsTarget::ResetHits);
    t.method("StandUp", &FpsTarget::StandUp);
}

}  // namespace rf
