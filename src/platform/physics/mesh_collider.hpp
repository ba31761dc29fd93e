#pragma once
// MeshCollider: a static triangle mesh from the asset manifest's "meshes" section, whose
// metadata is {"vertices": [x, y, z, ...], "indices": [i0, i1, i2, ...]} in the object's local
// space. Static only: a RigidBody on the same object does not simulate it (one log line); the
// mesh then stays a static shape that follows the object.

#include "core/assets.hpp"
#include "platform/physics/collider.hpp"

namespace rf {

// Asset kind of triangle meshes (section "meshes" of content/assets.json).
struct MeshAsset {
    static constexpr const char* section = "meshes";
};

class MeshCollider : public Collider {
public:
    // The triangles; an unknown, empty or malformed mesh logs one line and is left out.
    AssetRef<MeshAsset> mesh;

    void collectTriangles(std::vector<Vec3>& out) const override;

    // Content field: mesh.
    static void describe(TypeBuilder<MeshCollider>& t);
};

}  // namespace rf
