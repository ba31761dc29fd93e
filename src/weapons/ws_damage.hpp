#pragma once
// WS_Damage: the warhead of a rocket or bullet. It detonates on impact (HitedActive) and/or by
// time (TimeActive seconds after launch); the missile mover also sets it off half a second
// before its lifetime ends. A direct hit without Explosive damages only the player; an Explosive
// detonation damages everything in ExplosionRadius: the player, and with isPlayerBullet also
// enemy body parts (DamageReceiver), vehicles (VehicleDamageReceiver) and explosive props.
//
// The owner's colliders (its whole hierarchy) never collide with the projectile. In a blast each
// object is damaged once, however many colliders it has; a body made of several objects with
// their own damage handlers takes damage once per part inside the sphere; a vehicle once.

#include "core/component.hpp"
#include "core/reflection.hpp"
#include "weapons/ws_weapon_base.hpp"

class WS_Damage : public WS_WeaponBase {
public:
    // The explosion also damages enemies, vehicles and explosive props.
    bool isPlayerBullet = false;
    // Detonation deals area damage.
    bool Explosive = false;
    // Radius of the area damage.
    float ExplosionRadius = 20.0f;
    // Detonate on impact.
    bool HitedActive = true;
    // Seconds after launch at which the projectile detonates by itself (see OnTick).
    float TimeActive = 0.0f;

    // Detonates now: effect, area damage when Explosive, removal. Once only.
    void Active();
    // Damages every object in ExplosionRadius (see the header comment); how many took damage.
    int ExplosionDamage();
    // A direct hit on `hit`: the player takes Damage; this object's sphere collider goes off.
    void NormalDamage(rf::SceneObject& hit);
    // The same for the object at a world path, for the console.
    void NormalDamageAt(const std::string& objectPath);
    // Detonated already.
    bool detonated() const { return detonated_; }

    // Ignores the owner's colliders; records the launch time.
    void OnBegin() override;
    // The timer.
    void OnTick() override;
    // Impact.
    void OnHit(const rf::ContactInfo& contact) override;

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<WS_Damage>& t);

private:
    void ignoreOwnerColliders();

    float timetemp = 0.0f;  // launch time
    bool detonated_ = false;
};
