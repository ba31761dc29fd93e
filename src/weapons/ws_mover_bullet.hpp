#pragma once
// WS_MoverBullet: a straight or ballistic bullet. Straight (RigidbodyProjectile clear): each
// physics step its velocity is forward x Speed. Ballistic (RigidbodyProjectile set): launched by
// the launcher's force, it falls under gravity and turns its nose along its velocity. Speed grows
// toward SpeedMax either way. Its object is removed after Lifetime seconds (0: after one frame).
//
// Bad content: a negative Lifetime logs a line and counts as 0.

#include "core/reflection.hpp"
#include "weapons/weapon_base.hpp"

class WS_MoverBullet : public WeaponBase {
public:
    // Seconds before the bullet is removed; content must set it.
    int Lifetime = 0;
    // Speed in units per second (straight mode); limit of its growth; growth per second.
    float Speed = 80.0f;
    float SpeedMax = 80.0f;
    float SpeedMult = 1.0f;

    // The removal after Lifetime.
    void OnBegin() override;
    // Straight flight or the nose along a ballistic path.
    void OnPhysicsTick() override;

    // Fields for content and the console.
    static void describe(rf::TypeBuilder<WS_MoverBullet>& t);
};
