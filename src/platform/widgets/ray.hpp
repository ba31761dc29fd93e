#pragma once
// Ray: a half-line from an origin along a unit direction (camera rays through screen points).

#include "core/math.hpp"

namespace rf {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    // The point `distance` units along the ray.
    Vec3 point(float distance) const { return origin + direction * distance; }
};

}  // namespace rf
