#pragma once
// SphereCollider: a sphere around `center`; the radius scales with the object's largest scale axis.

#include "platform/physics/collider.hpp"

namespace rf {

class SphereCollider : public Collider {
public:
    // Middle of the sphere, local to the object.
    Vec3 center{0.0f};
    // Must be above 0.
    float radius = 0.5f;

    void collectTriangles(std::vector<Vec3>& out) const override;

    // Content fields: center, radius.
    static void describe(TypeBuilder<SphereCollider>& t);
};

}  // namespace rf
