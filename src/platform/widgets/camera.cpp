/*
 * Finds the camera in use and converts between world points, viewport coordinates and screen
 * pixels. Both directions of the projection rest on directionThroughNdc(), which derives the
 * extent of the view from the field of view and the aspect ratio, so they undo each other. The
 * screen size is asked for at each conversion and not stored, so a resize takes effect at once.
 */
#include "platform/widgets/camera.hpp"

#include <cmath>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/widgets/ui.hpp"

namespace rf {

namespace {

constexpr float kMinDepth = 1e-6f;

Camera* firstCamera(const World& world, bool mainOnly) {
    Camera* found = nullptr;
    // The visitor returns true to go on and false to stop, so the walk ends at the first object
    // with a usable camera.
    world.visitActive([&](SceneObject& o) {
        if (mainOnly && !o.compareTag("MainCamera")) return true;
        for (Camera* c : o.getComponents<Camera>())
            if (c->isActiveAndEnabled()) {
                found = c;
                break;
            }
        return found == nullptr;
    });
    return found;
}

}  // namespace

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
}

Camera* Camera::main(const World& world) { return firstCamera(world, true); }

Camera* Camera::current(const World& world) {
    if (Camera* c = main(world)) return c;
    return firstCamera(world, false);
}

Camera* Camera::main() {
    const World* w = World::current();
    return w ? main(*w) : nullptr;
}

Camera* Camera::current() {
    const World* w = World::current();
    return w ? current(*w) : nullptr;
}

Vec2 Camera::pixelSize() const { return Ui::screenSizeOf(world()); }

float Camera::aspect() const {
    const Vec2 size = pixelSize();
    return size.x / size.y;
}

float Camera::effectiveFieldOfView() const {
    if (fieldOfView > 0.0f && fieldOfView < 180.0f) return fieldOfView;
    if (!warnedFov_) {
        warnedFov_ = true;
        world().log().write("camera: " + object().path() + ": fieldOfView " + formatFloat(fieldOfView) +
                            " is outside (0, 180); using 60");
    }
    return 60.0f;
}

Vec3 Camera::directionThroughNdc(Vec2 ndc) const {
    // At 90 degrees tanHalf is 1, so on a 1280 x 720 screen the corner (1, 1) gives about (1.78,
    // 1, 1). The vector is left unnormalised: multiplied by a depth, it reaches exactly that
    // distance along the forward axis.
    const float tanHalf = std::tan(glm::radians(effectiveFieldOfView()) * 0.5f);
    return {ndc.x * tanHalf * aspect(), ndc.y * tanHalf, 1.0f};
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    const Transform& t = transform();
    const Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    float depth = local.z;
    // Prevents a division by zero and keeps the sign, so points just behind the camera stay
    // behind. Only the division uses this value; the returned z is the unchanged local.z.
    if (std::fabs(depth) < kMinDepth) depth = depth < 0.0f ? -kMinDepth : kMinDepth;
    const Vec3 unit = directionThroughNdc(Vec2(1.0f));  // the extents at depth 1
    const Vec2 ndc{local.x / (depth * unit.x), local.y / (depth * unit.y)};
    return {(ndc.x + 1.0f) * 0.5f, (ndc.y + 1.0f) * 0.5f, local.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec3 v = worldToViewportPoint(world);
    const Vec2 size = pixelSize();
    return {v.x * size.x, v.y * size.y, v.z};
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    const Vec2 size = pixelSize();
    const Vec2 ndc{screen.x / size.x * 2.0f - 1.0f, screen.y / size.y * 2.0f - 1.0f};
    const Transform& t = transform();
    return t.position() + t.rotation() * (directionThroughNdc(ndc) * screen.z);
}

Ray Camera::screenPointToRay(Vec2 screenPoint) const {
    const Vec2 size = pixelSize();
    const Vec2 ndc{screenPoint.x / size.x * 2.0f - 1.0f, screenPoint.y / size.y * 2.0f - 1.0f};
    const Vec3 local = directionThroughNdc(ndc);
    const Transform& t = transform();
    Ray r;
    // Scaling must use the unnormalised vector, whose z is 1, so that the origin lies on the near
    // plane for off-centre points too; only the direction is normalised.
    r.origin = t.position() + t.rotation() * (local * nearClipPlane);
    r.direction = glm::normalize(t.rotation() * local);
    return r;
}

}  // namespace rf
