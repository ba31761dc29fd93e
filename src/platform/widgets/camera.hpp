#pragma once
// Camera: a perspective view from its object's world pose, looking along +Z with +Y up.
//
// Screen points are pixels from the bottom-left corner of the screen (the Ui's size); the
// third component of a projected point is its depth: the distance in front of the camera
// along its forward axis (negative behind it). Points at depth 0 project as if 1e-6 in front
// (or behind), so the result stays finite. The aspect ratio is the screen's width / height.
//
// Main camera: the first active, enabled Camera (hierarchy order) whose object is tagged
// "MainCamera". Current camera: the one the view is drawn with: the main camera, or else the
// first active, enabled Camera of the scene. Both are nullptr when there is none.

#include "core/component.hpp"
#include "core/reflection.hpp"
#include "platform/widgets/ray.hpp"

namespace rf {

class World;

// A perspective camera (see above).
class Camera : public Component {
public:
    float fieldOfView = 60.0f;     // vertical, degrees; outside (0, 180) counts as 60 (logged once)
    float nearClipPlane = 0.3f;    // where screen rays start
    float farClipPlane = 1000.0f;  // not used by the projection; kept for the renderer

    // Fields and bound methods, for content and the console.
    static void describe(TypeBuilder<Camera>& t);

    // The main and the current camera of `world` (see above).
    static Camera* main(const World& world);
    static Camera* current(const World& world);
    // Same, in World::current() (nullptr without a World).
    static Camera* main();
    static Camera* current();

    // Screen width / height.
    float aspect() const;
    // The screen size in pixels (the Ui's, or 1280 x 720 without one).
    Vec2 pixelSize() const;
    // The field of view in use (fieldOfView, or 60 when that is unusable).
    float effectiveFieldOfView() const;

    // World point -> (x, y) screen pixels and z depth.
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // World point -> (x, y) in 0..1 across the screen and z depth.
    Vec3 worldToViewportPoint(const Vec3& world) const;
    // (x, y) screen pixels and z depth -> world point; the inverse of worldToScreenPoint.
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    // The ray from the near plane through a screen point, away from the camera.
    Ray screenPointToRay(Vec2 screenPoint) const;

private:
    // Camera-space direction (z = 1) through normalised device coordinates -1..1.
    Vec3 directionThroughNdc(Vec2 ndc) const;
    mutable bool warnedFov_ = false;
};

}  // namespace rf
