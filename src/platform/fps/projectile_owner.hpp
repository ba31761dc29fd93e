#pragma once
// ProjectileOwnerReceiver: a component of a projectile that wants to know who fired it. A game
// component derives from it next to rf::Component; when a Firearm spawns its `projectile`
// template it calls setProjectileOwner on every such component of the spawned object, right
// after the spawn (before the projectile's first OnBegin), with the shooting player's object.

#include "core/ref.hpp"

namespace rf {

class SceneObject;

class ProjectileOwnerReceiver {
public:
    virtual ~ProjectileOwnerReceiver() = default;
    // `owner` is the object that fired the projectile (the player's).
    virtual void setProjectileOwner(Ref<SceneObject> owner) = 0;
};

}  // namespace rf
