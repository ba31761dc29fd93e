#pragma once
// GrenadeThrower: throws grenades while the player's record has grenadeHold set. One throw:
// the weapon in hand is lowered (WeaponHolder off-hand), a wind-up, the release, a recovery,
// then the weapon comes back up; holding the control on throws again after that.
// At the release the grenade (the `grenade` template, or a plain one built in code when empty)
// appears in front of the head, flies along the view with the walker's velocity added, and
// never touches the player's own colliders. After each release FpsHooks::onGrenadeThrown runs.

#include "core/component.hpp"
#include "core/kept_lookup.hpp"
#include "core/math.hpp"
#include "core/reflection.hpp"
#include "core/sequence.hpp"
#include "core/spawn_template.hpp"

namespace rf {

class FpsPlayer;

class GrenadeThrower : public Component {
public:
    SpawnTemplate grenade;         // optional: the thrown object (with a Grenade and a RigidBody)
    float throwSpeed = 14.0f;      // units per second along the view
    float throwLift = 0.25f;       // extra upward share of throwSpeed
    float windUpTime = 0.25f;      // seconds before the release
    float recoverTime = 0.4f;      // seconds after it
    float releaseDistance = 0.6f;  // how far in front of the head the grenade appears

    // Throws one grenade now, without the wind-up (false when the player is dead or missing).
    bool ThrowNow();
    // A throw is under way.
    bool throwing() const { return throwing_; }
    // Grenades released so far.
    int thrown() const { return thrown_; }
    // The last grenade released (empty once it exploded).
    Ref<SceneObject> lastGrenade() const { return last_; }

    // Starts a throw while the record's grenadeHold is set.
    void OnLateTick() override;
    // A throw cut short by deactivation is over.
    void OnDeactivate() override;
    // Fields and bound methods for content and the console.
    static void describe(TypeBuilder<GrenadeThrower>& t);

private:
    Sequence throwSequence();
    SceneObject* makeGrenade(const Vec3& position, const Quat& rotation);
    FpsPlayer* player() const;
    KeptLookup<FpsPlayer> player_;
    bool throwing_ = false;
    int thrown_ = 0;
    Ref<SceneObject> last_;
};

}  // namespace rf
