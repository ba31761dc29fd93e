#pragma once
// FpsWalker: the player's capsule character controller. It moves its object kinematically over
// the physics world with swept spheres: walking and sprinting relative to the body's yaw,
// crouching (each rising edge of the record's crouchHold toggles it), jumping, gravity, steps up
// to `stepOffset`, slopes up to `slopeLimit` (steeper ones slide the player down), head bumps.
//
// The object's origin is at the feet; the capsule (`radius`, `height`) stands on it. Queries
// skip the object's own layer when it is not 0, so the player's own CapsuleCollider (which
// enemy bullets and blasts find) never blocks it; put the player on a layer of its own.
// Movement runs in OnLateTick on game time, after the input bridge wrote the record in OnTick;
// nothing moves at time scale 0 or without a PhysicsWorld (one log line).

#include "core/component.hpp"
#include "core/kept_lookup.hpp"
#include "core/math.hpp"
#include "core/reflection.hpp"

namespace rf {

class FpsPlayer;
class PhysicsWorld;
struct FpsInput;

class FpsWalker : public Component {
public:
    // ---- content fields ----
    float walkSpeed = 4.0f;        // units per second
    float sprintSpeed = 6.5f;      // while sprinting (forward input only)
    float crouchSpeed = 2.0f;      // while crouched
    float backwardScale = 0.8f;    // speed factor walking backwards
    float acceleration = 24.0f;    // toward the wanted speed on the ground, units/s²
    float airControl = 0.25f;      // share of `acceleration` while airborne
    float jumpHeight = 1.1f;       // apex of a standing jump
    float gravity = 20.0f;         // units/s² pulling the player down
    float radius = 0.4f;           // capsule radius
    float height = 1.8f;           // capsule height standing
    float crouchHeight = 1.1f;     // capsule height crouched
    float crouchRate = 5.0f;       // height change per second between the two
    float eyeOffset = 0.15f;       // eye below the capsule top
    float stepOffset = 0.35f;      // ledges up to this are stepped onto
    float slopeLimit = 45.0f;      // steepest walkable ground, degrees
    float skinWidth = 0.02f;       // gap kept to every surface
    float pushForce = 2.0f;        // impulse per second on dynamic bodies walked into
    float bobAmount = 0.035f;      // head bob height at walking speed (0: none)
    float bobFrequency = 1.9f;     // head bob cycles per second at walking speed
    int collisionMask = -1;        // layers that block the player (bit per layer)
    bool sprint = false;           // sprint request for this frame; cleared after each move

    // ---- state ----
    bool grounded() const { return grounded_; }
    bool crouched() const { return crouched_; }
    bool sprinting() const { return sprinting_; }
    // World velocity of the last move.
    Vec3 velocity() const { return velocity_; }
    // The capsule height in use (between crouchHeight and height).
    float currentHeight() const { return currentHeight_; }
    // Eye height above the feet, bob included.
    float eyeHeight() const;

    // Crouches or stands (standing needs headroom; returns the crouch state afterwards).
    bool setCrouched(bool crouch);
    // Bound "Crouch": toggles crouching.
    void ToggleCrouch() { setCrouched(!crouched_); }
    // Moves the feet to `position` at once (velocity cleared).
    void teleport(const Vec3& position);

    // Checks the capsule settings and fits the collider and head to them.
    void OnBegin() override;
    // One frame of movement from the player's input record.
    void OnLateTick() override;
    // Fields and bound methods for content and the console.
    static void describe(TypeBuilder<FpsWalker>& t);

private:
    // One frame of movement.
    void step(const FpsInput& in, float dt, PhysicsWorld& physics);
    // Moves horizontally by `delta`, sliding along what blocks it.
    void slide(Vec3 delta, PhysicsWorld& physics);
    // Vertical motion and ground contact; `wasGrounded` keeps the feet on slopes and stairs.
    void moveVertically(float dt, bool wasGrounded, PhysicsWorld& physics);
    // The heights of the sphere centres that sweep the capsule sideways (above the step).
    int sweepCentres(float* out, int max) const;
    bool headroomFor(float targetHeight, PhysicsWorld& physics) const;
    void updateCollider() const;
    // Replaces unusable capsule sizes with working ones (one log line).
    void checkSettings();
    void updateHead(float dt);
    FpsPlayer* player() const;
    KeptLookup<FpsPlayer> player_;
    unsigned mask() const;
    bool walkable(const Vec3& normal) const;

    bool grounded_ = false;
    bool crouched_ = false;
    bool sprinting_ = false;
    bool crouchHeld_ = false;
    bool warned_ = false;
    Vec3 velocity_{0.0f};
    float currentHeight_ = 1.8f;
    float bobPhase_ = 0.0f;
    float bobOffset_ = 0.0f;
    float landDip_ = 0.0f;
};

}  // namespace rf
