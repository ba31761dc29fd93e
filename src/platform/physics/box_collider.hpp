#pragma once
// BoxCollider: an oriented box around `center` in the object's local space.

#include "platform/physics/collider.hpp"

namespace rf {

class BoxCollider : public Collider {
public:
    // Middle of the box, local to the object (scaled with it).
    Vec3 center{0.0f};
    // Full edge lengths, local to the object; every one must be above 0.
    Vec3 size{1.0f};

    void collectTriangles(std::vector<Vec3>& out) const override;

    // Content fields: center, size.
    static void describe(TypeBuilder<BoxCollider>& t);
};

}  // namespace rf
