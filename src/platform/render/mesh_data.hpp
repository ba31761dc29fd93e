#pragma once
// MeshData: triangles on the CPU, ready for a GPU buffer. Vertices interleave position (3),
// normal (3) and texture coordinate (2). Triangles wind so that cross(b - a, c - a) points
// out of the surface. The built-in primitives are unit sized and centred on the origin:
//   box       1 x 1 x 1
//   sphere    diameter 1
//   capsule   diameter 1, height 2 (the usual capsule proportions; scale it to fit a collider)
//   cylinder  diameter 1, height 2
//   plane     10 x 10 on the XZ plane, facing +Y (a ground tile)

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

struct MeshData {
    static constexpr int kFloatsPerVertex = 8;
    std::vector<float> vertices;          // position xyz, normal xyz, uv
    std::vector<std::uint32_t> indices;   // three per triangle

    std::size_t vertexCount() const { return vertices.size() / kFloatsPerVertex; }
    std::size_t triangleCount() const { return indices.size() / 3; }
};

// The primitive named "box", "sphere", "capsule", "cylinder" or "plane"; empty for other names.
std::optional<MeshData> primitiveMesh(std::string_view name);

// A mesh of the asset manifest: {"vertices": [x,y,z, ...], "indices": [i, ...]} (optional
// "uvs": [u,v, ...]). Normals are computed per face (flat shading). On a problem (counts that
// do not fit, an index out of range, non-finite numbers) returns nothing and sets `error`.
std::optional<MeshData> manifestMesh(const nlohmann::json& meta, std::string& error);

}  // namespace rf
