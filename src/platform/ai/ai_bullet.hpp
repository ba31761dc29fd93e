#pragma once
// AiBullet: the enemies' bullet. It flies along its forward axis at `speed`; every frame it
// sweeps the segment it covered (solid colliders of `layerMask`, triggers ignored). When the
// segment meets an FpsPlayer (the hit collider's object or an ancestor carries one) the
// bullet applies `damage` through the player's damage operation (attacker: `owner`). Any hit
// destroys the bullet, and so does the end of its `lifetime`.
//
// The default mask leaves out kEnemyHitLayer, so the enemies' own hit volumes never stop it.

#include "core/component.hpp"
#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/spawn_template.hpp"
#include "platform/fps/damage_receiver.hpp"

namespace rf {

class FpsPlayer;

class AiBullet : public Component {
public:
    float speed = 60.0f;         // units per second along the forward axis
    float damage = 4.0f;         // applied to the player it hits (set by the shooter)
    float lifetime = 3.0f;       // seconds before it vanishes unhit
    int layerMask = static_cast<int>(~(1u << kEnemyHitLayer));  // layers that stop it (bit per layer)
    Ref<SceneObject> owner;      // the shooter, passed on as the attacker (may be empty)
    SpawnTemplate hitEffect;     // optional: spawned where it hits
    float hitEffectLifetime = 1.0f;

    // Seconds flown so far.
    float age() const { return age_; }
    // The bullet has hit something (it goes at the end of this frame).
    bool spent() const { return spent_; }
    // The player it hit, while that one exists.
    FpsPlayer* playerHit() const;

    // Flies one frame, sweeping the way for a hit; expires at the end of its lifetime.
    void OnTick() override;
    // Fields for content and the console.
    static void describe(TypeBuilder<AiBullet>& t);

private:
    void hit(const Vec3& point, const Vec3& normal, SceneObject* target);
    float age_ = 0.0f;
    bool spent_ = false;
    bool warned_ = false;
    Ref<FpsPlayer> playerHit_;
};

}  // namespace rf
