#pragma once
// FpsLook: the look controller. Each frame the record's lookX turns the body (yaw, about world
// up) and lookY tilts the head (pitch, clamped to minPitch..maxPitch), both times
// `sensitivity` in degrees per frame, the way touch and mouse deltas arrive. While aiming the
// sensitivity scales with the narrower field of view. Weapon recoil kicks the view up and
// recovers; the head's Camera field of view eases toward the aim value.
// Nothing turns at time scale 0 or once the player is dead.

#include "core/component.hpp"
#include "core/kept_lookup.hpp"
#include "core/reflection.hpp"

namespace rf {

class Camera;
class FpsPlayer;

class FpsLook : public Component {
public:
    // ---- content fields ----
    float sensitivity = 0.9f;     // degrees per unit of look input (the game sets it)
    float minPitch = -80.0f;      // furthest down, degrees
    float maxPitch = 80.0f;       // furthest up, degrees
    bool invertY = false;         // look input up tilts down
    float recoilReturn = 9.0f;    // how fast a recoil kick settles, per second
    float fovSpeed = 10.0f;       // how fast the field of view eases to its target, per second

    // Yaw of the body and pitch of the head, degrees (pitch positive up).
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    // Sets both at once (pitch clamped).
    void setAngles(float yawDegrees, float pitchDegrees);
    // Bound "SetSensitivity".
    void SetSensitivity(float value) { sensitivity = value; }
    // Kicks the view `up` degrees up and `side` degrees sideways; it settles back by itself.
    void addRecoil(float up, float side);
    // Field of view to aim with this frame (0: the camera's own); ease toward it.
    void setAimFov(float fov) { aimFov_ = fov; }
    // The camera's current field of view over its resting one (1 when not aiming).
    float zoomRatio() const;

    // Takes the starting yaw and pitch from the body and head.
    void OnBegin() override;
    // Turns by this frame's look input, settles recoil, eases the field of view.
    void OnLateTick() override;
    // Fields and bound methods for content and the console.
    static void describe(TypeBuilder<FpsLook>& t);

private:
    void apply();
    Camera* camera() const;
    FpsPlayer* player() const;
    KeptLookup<FpsPlayer> player_;
    KeptLookup<Camera> camera_;
    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
    float recoilPitch_ = 0.0f;
    float recoilYaw_ = 0.0f;
    float baseFov_ = 0.0f;
    float aimFov_ = 0.0f;
};

}  // namespace rf
