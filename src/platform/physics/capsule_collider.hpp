#pragma once
// CapsuleCollider: a capsule along one local axis. `height` is end to end, caps included; a
// height below two radii makes a sphere.

#include "platform/physics/collider.hpp"

namespace rf {

class CapsuleCollider : public Collider {
public:
    // Middle of the capsule, local to the object.
    Vec3 center{0.0f};
    // Must be above 0; scales with the larger of the two axes across the capsule.
    float radius = 0.5f;
    // End to end along `direction`, caps included.
    float height = 2.0f;
    // The local axis the capsule runs along: 0 = X, 1 = Y, 2 = Z (anything else logs a line
    // and is read as Y).
    int direction = 1;

    void collectTriangles(std::vector<Vec3>& out) const override;

    // Content fields: center, radius, height, direction.
    static void describe(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace rf
