#pragma once
// RaycastHit: what a ray, sphere or line cast touched first; and the trigger option of queries.

#include "core/math.hpp"
#include "core/object.hpp"
#include "core/ref.hpp"

namespace rf {

class Collider;
class RigidBody;

// Whether a query sees trigger colliders.
enum class QueryTriggers {
    Collide,  // triggers are hit like any collider (the default)
    Ignore    // triggers are passed through
};

struct RaycastHit {
    Ref<Collider> collider;    // the collider touched
    Ref<SceneObject> object;   // its object
    Vec3 point{0.0f};          // world point of contact
    Vec3 normal{0.0f, 1.0f, 0.0f};  // surface normal there, unit length, facing the query
    float distance = 0.0f;     // along the cast from its origin (for a sphere cast: of the centre)
    Ref<RigidBody> rigidBody;  // the body simulating the collider; empty for static colliders
};

}  // namespace rf
