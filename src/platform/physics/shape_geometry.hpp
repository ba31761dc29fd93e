#pragma once
// Internal: the physical size of each collider kind at a given scale, shared by the Bullet
// shapes and by collectTriangles so both describe the same surface.

#include <string>
#include <vector>

#include "core/assets.hpp"
#include "core/math.hpp"

namespace rf {
class Collider;
}

namespace rf::physics_detail {

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

// A collider's shape in its object's frame, scale applied (rotation not).
struct ShapeDims {
    ShapeKind kind = ShapeKind::Box;
    Vec3 offset{0.0f};      // centre of the shape in the object's frame
    Vec3 halfExtents{0.0f};  // box
    float radius = 0.0f;     // sphere, capsule
    float cylinder = 0.0f;   // capsule: length of the straight part (height minus the caps)
    int axis = 1;            // capsule: 0 = X, 1 = Y, 2 = Z
    std::vector<Vec3> vertices;  // mesh, scaled
    std::vector<int> indices;    // mesh, three per triangle
    bool mirrored = false;       // mesh: an odd number of negative scale axes
    float volume() const;
};

// The dimensions of `c` at lossy scale `scale`. False with `problem` set (a phrase naming the
// fix) when the collider has no size; `note` gets a warning that does not stop it (e.g. a
// capsule direction read as Y).
bool shapeDims(const Collider& c, const Vec3& scale, ShapeDims& out, std::string& problem, std::string& note);

// Reads mesh metadata {"vertices": [...], "indices": [...]}; false with `problem` when malformed.
bool parseMesh(const AssetData* data, std::vector<Vec3>& vertices, std::vector<int>& indices, std::string& problem);

// World-space triangles of `dims` placed by the object's world pose; cross(b - a, c - a) of each
// points outward.
void appendTriangles(const ShapeDims& dims, const Vec3& position, const Quat& rotation, std::vector<Vec3>& out);

}  // namespace rf::physics_detail
