#pragma once
// WeaponBase: what a weapon launcher hands to the projectiles it fires, and the base of the
// launcher (WS_WeaponLauncher) and of the two movers (WS_MoverMissile, WS_MoverBullet). A
// projectile fired by the player's firearm learns its Owner through the first-person package's
// ProjectileOwnerReceiver.

#include <string>
#include <vector>

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "platform/fps/fps.hpp"
#include "platform/physics/physics.hpp"

class WeaponBase : public rf::Component, public rf::ProjectileOwnerReceiver {
public:
    // The object that fired (its colliders are ignored by the projectile); may be empty.
    rf::Ref<rf::SceneObject> Owner;
    // Target of a homing projectile; empty: fly on.
    rf::Ref<rf::SceneObject> Target;
    // Tags of objects that may be targeted.
    std::vector<std::string> TargetTag{"Enemy"};
    // Tags of objects that are never damaged.
    std::vector<std::string> IgnoreTag;
    // Launcher: give spawned projectiles a launch force; bullet: fly ballistically.
    bool RigidbodyProjectile = false;
    // Spin (degrees per second per axis) given to TorqueObject by each shot.
    rf::Vec3 TorqueSpeedAxis{0.0f};
    // A part (a barrel) that spins after each shot; may be empty.
    rf::Ref<rf::SceneObject> TorqueObject;

    // False when gob's tag is one of IgnoreTag.
    bool DoDamageCheck(const rf::SceneObject& gob) const;
    // The same for the object at a world path (false when there is none), for the console.
    bool DoDamageCheckAt(const std::string& objectPath) const;

    // The player's firearm fired this projectile.
    void setProjectileOwner(rf::Ref<rf::SceneObject> owner) override { Owner = owner; }

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<WeaponBase>& t);

protected:
    // The physics body on this object, or nullptr: looked up again only once the last one
    // found is gone (movers ask every physics step).
    rf::RigidBody* physicsBody();

private:
    rf::Ref<rf::RigidBody> body_;
};
