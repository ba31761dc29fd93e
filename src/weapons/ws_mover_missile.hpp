#pragma once
// WS_MoverMissile: a self-propelled missile. Each physics step its velocity is replaced by
// forward x Speed x step length plus a random wobble of up to Noise per axis (the World's
// seeded random), and Speed grows toward SpeedMax. Each frame it detonates (WS_Damage.Active)
// once it is within half a second of its LifeTime, turns toward its Target and drops a target
// that leaves its cone, and with Seeker searches for the nearest tagged object after its first
// DurationLock + 1 frames. Its object is removed after LifeTime seconds in any case.
//
// Bad content: a LifeTime that is not above 0 logs a line and the missile detonates (or
// vanishes) in its first frame, so nothing flies for ever.

#include "core/reflection.hpp"
#include "weapons/weapon_base.hpp"

class WS_MoverMissile : public WeaponBase {
public:
    // Turn rate factor toward the target.
    float Damping = 3.0f;
    // Current thrust speed factor; limit of its growth; growth per second of physics time.
    float Speed = 80.0f;
    float SpeedMax = 80.0f;
    float SpeedMult = 1.0f;
    // Maximum random velocity added per axis at each physics step.
    rf::Vec3 Noise{20.0f, 20.0f, 20.0f};
    // Minimum dot between the forward axis and the unit direction to the target.
    float TargetLockDirection = 0.5f;
    // Maximum distance at which the missile finds a target itself.
    int DistanceLock = 70;
    // Frames after launch before the missile searches for a target.
    int DurationLock = 40;
    // Search for a target itself.
    bool Seeker = false;
    // Seconds before the missile is removed.
    float LifeTime = 5.0f;

    // A target was found by the missile's own search.
    bool isLocked() const { return locked; }

    // Launch time and the removal after LifeTime.
    void OnBegin() override;
    // Thrust and wobble.
    void OnPhysicsTick() override;
    // Detonation near the end of life, homing, search.
    void OnTick() override;

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<WS_MoverMissile>& t);

private:
    void home();
    void search();

    bool locked = false;  // a target has been acquired by the missile's own search
    int timetorock = 0;   // frames counted since launch, up to DurationLock + 1
    float timeCount = 0;  // launch time
};
