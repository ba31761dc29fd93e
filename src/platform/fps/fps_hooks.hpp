#pragma once
// The calls the first-person package makes into the game that are not tied to a hit object:
// the player's damage reactions, the first shot of each weapon and each thrown grenade. The
// game installs them once per World (installFps(world).hooks); with nothing installed the
// package plays on by itself (damage still lowers hit points, death still happens).

#include <functional>
#include <memory>

#include "core/service.hpp"

namespace rf {

class World;
class FpsPlayer;
class Firearm;
class GrenadeThrower;

// The game's reactions to damage on the player, called by FpsPlayer::applyDamage in this order:
//   1. ignoresDamage: true drops the damage before anything changes;
//   2. (the package lowers the hit points; a dead player takes nothing);
//   3. below 1 the points become 0; otherwise from 1 to below woundedThreshold: onWounded;
//   4. (the health slider and text show the points);
//   5. below 1: onLethalDamage, then the player's die operation.
class PlayerDamageReactions {
public:
    virtual ~PlayerDamageReactions() = default;
    // Step 1: true while damage must not count (the level is already won).
    virtual bool ignoresDamage(FpsPlayer& player) {
        (void)player;
        return false;
    }
    // Step 3: the player survived with hit points in [1, woundedThreshold).
    virtual void onWounded(FpsPlayer& player, float hitPoints) {
        (void)player;
        (void)hitPoints;
    }
    // Step 5: the hit points fell below 1 (now 0); the player dies right after.
    virtual void onLethalDamage(FpsPlayer& player) { (void)player; }
};

// Every game hook of the package; each may be left empty.
struct FpsHooks {
    std::shared_ptr<PlayerDamageReactions> playerReactions;  // damage on the player
    std::function<void(Firearm&)> onFirstShot;               // once per weapon, on its first shot
    std::function<void(GrenadeThrower&)> onGrenadeThrown;    // after each thrown grenade
};

// Holds the hooks for one World (the package needs nothing else from a service).
class FpsService final : public Service {
public:
    FpsHooks hooks;
};

// Adds the FpsService to `world` (or returns the one already there).
FpsService& installFps(World& world);
// The hooks installed in `world`, or nullptr when the service is not installed.
const FpsHooks* fpsHooks(const World& world);

}  // namespace rf
