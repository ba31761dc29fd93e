/*
 * Keeps the view as two angles, body yaw and head pitch, with the recoil kick stored apart from
 * them, and writes all of it to the transforms in apply(). OnBegin reads the starting angles and
 * the camera's resting field of view; after that each late tick adds look input, decays the recoil
 * and eases the zoom. Weapons feed in through addRecoil() and setAimFov(), and the aim request has
 * to be repeated every frame.
 */
#include "platform/fps/fps_look.hpp"

#include <algorithm>
#include <cmath>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/widgets/camera.hpp"

namespace rf {

namespace {

// `angle` in degrees folded into -180..180.
float signedAngle(float angle) {
    angle = std::fmod(angle + 180.0f, 360.0f);
    // fmod keeps the sign of its input, so negative results are lifted first: -190 becomes -10,
    // then 350, and returns 170. An input of 180 comes back as -180.
    if (angle < 0.0f) angle += 360.0f;
    return angle - 180.0f;
}

}  // namespace

FpsPlayer* FpsLook::player() const {
    return player_.get(world().layoutVersion(), [this] { return object().getComponent<FpsPlayer>(); });
}

Camera* FpsLook::camera() const {
    FpsPlayer* p = player();
    SceneObject* head = p != nullptr ? p->head.get() : nullptr;
    // The head is part of the lookup key, so assigning another head finds its camera even when the
    // layout has not changed.
    return camera_.get(world().layoutVersion(), head, [&] {
        return head != nullptr ? head->getComponent<Camera>() : object().getComponentInChildren<Camera>();
    });
}

void FpsLook::setAngles(float yawDegrees, float pitchDegrees) {
    if (!std::isfinite(yawDegrees) || !std::isfinite(pitchDegrees)) return;
    yaw_ = signedAngle(yawDegrees);
    // min and max put the limits in order, because std::clamp is undefined when the lower bound
    // exceeds the upper.
    pitch_ = std::clamp(pitchDegrees, std::min(minPitch, maxPitch), std::max(minPitch, maxPitch));
    apply();
}

void FpsLook::addRecoil(float up, float side) {
    if (!std::isfinite(up) || !std::isfinite(side)) return;
    recoilPitch_ += up;
    recoilYaw_ += side;
}

float FpsLook::zoomRatio() const {
    const Camera* cam = camera();
    if (cam == nullptr || baseFov_ <= 0.0f) return 1.0f;
    // Scales look speed while zoomed: 30 degrees over a resting 60 gives 0.5, turning a
    // sensitivity of 0.9 into 0.45. The 0.05 floor keeps the view from locking up at extreme zoom.
    return std::clamp(cam->fieldOfView / baseFov_, 0.05f, 1.0f);
}

void FpsLook::OnBegin() {
    yaw_ = signedAngle(transform().eulerAngles().y);
    FpsPlayer* p = player();
    if (p != nullptr && p->head && p->head.get() != &object())
        pitch_ = std::clamp(-signedAngle(p->head->transform().localEulerAngles().x), minPitch, maxPitch);
    if (Camera* cam = camera()) baseFov_ = cam->fieldOfView;
    apply();
}

void FpsLook::OnLateTick() {
    const float dt = world().time().deltaTime;
    if (dt <= 0.0f) return;
    FpsPlayer* p = player();
    if (p != nullptr && !p->isDead()) {
        const float scale = sensitivity * zoomRatio();
        // A NaN added once would stay in yaw_ and pitch_ for good, so non-finite input counts as
        // no input.
        const float lookX = std::isfinite(p->input.lookX) ? p->input.lookX : 0.0f;
        const float lookY = std::isfinite(p->input.lookY) ? p->input.lookY : 0.0f;
        yaw_ = signedAngle(yaw_ + lookX * scale);
        pitch_ = std::clamp(pitch_ + (invertY ? -lookY : lookY) * scale, std::min(minPitch, maxPitch),
                            std::max(minPitch, maxPitch));
    }
    // Exponential decay gives the same result at any frame rate: with recoilReturn 9 and a 1/60 s
    // frame about 86% of the kick remains. It also runs for a dead player, so the view still
    // settles.
    const float settle = std::exp(-std::max(0.0f, recoilReturn) * dt);
    recoilPitch_ *= settle;
    recoilYaw_ *= settle;
    if (Camera* cam = camera(); cam != nullptr && baseFov_ > 0.0f) {
        const float target = aimFov_ > 0.0f ? aimFov_ : baseFov_;
        cam->fieldOfView += (target - cam->fieldOfView) * (1.0f - std::exp(-std::max(0.0f, fovSpeed) * dt));
    }
    aimFov_ = 0.0f;  // the weapon asks again every frame it aims
    apply();
}

void FpsLook::apply() {
    transform().setRotation(eulerToQuat(Vec3(0.0f, yaw_, 0.0f)));
    FpsPlayer* p = player();
    SceneObject* head = p != nullptr ? p->head.get() : nullptr;
    if (head == nullptr || head == &object()) return;
    // The limit is wider than the default pitch range, so recoil can push past maxPitch but not
    // over the vertical: 80 plus a kick of 15 stops at 89.
    const float pitch = std::clamp(pitch_ + recoilPitch_, -89.0f, 89.0f);
    // Pitch is positive up here but a positive x rotation tilts down, hence the minus sign.
    // Sideways recoil turns only the head, so the body keeps its heading.
    head->transform().setLocalRotation(eulerToQuat(Vec3(-pitch, recoilYaw_, 0.0f)));
}

void FpsLook::describe(TypeBuilder<FpsLook>& t) {
    t.field("sensitivity", &FpsLook::sensitivity);
    t.field("minPitch", &FpsLook::minPitch);
    t.field("maxPitch", &FpsLook::maxPitch);
    t.field("invertY", &FpsLook::invertY);
    t.field("recoilReturn", &FpsLook::recoilReturn);
    t.field("fovSpeed", &FpsLook::fovSpeed);
    t.method("SetSensitivity", &FpsLook::SetSensitivity);
    t.method("Yaw", &FpsLook::yaw);
    t.method("Pitch", &FpsLook::pitch);
}

}  // namespace rf
