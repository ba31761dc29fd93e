// The built-in primitives and manifest meshes as triangle lists.
#include "platform/render/mesh_data.hpp"

#include <cmath>

#include "core/math.hpp"

namespace rf {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 24;  // around round primitives
constexpr int kRings = 12;     // pole to pole on a sphere

void addVertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
}

std::uint32_t nextIndex(const MeshData& m) { return static_cast<std::uint32_t>(m.vertexCount()); }

// Two triangles a b c, a c d, wound outwards when a b c d go counter-clockwise seen from outside
// in a left-handed frame (which is clockwise in the usual right-handed drawing).
void addQuad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Flips every triangle whose winding disagrees with its vertices' normals, so each primitive
// builder can list corners in whichever order reads best.
void orientOutwards(MeshData& m) {
    auto pos = [&](std::uint32_t i) {
        const float* v = &m.vertices[i * MeshData::kFloatsPerVertex];
        return Vec3(v[0], v[1], v[2]);
    };
    auto nrm = [&](std::uint32_t i) {
        const float* v = &m.vertices[i * MeshData::kFloatsPerVertex + 3];
        return Vec3(v[0], v[1], v[2]);
    };
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        std::uint32_t& a = m.indices[t];
        std::uint32_t& b = m.indices[t + 1];
        std::uint32_t& c = m.indices[t + 2];
        const Vec3 face = glm::cross(pos(b) - pos(a), pos(c) - pos(a));
        if (glm::dot(face, nrm(a) + nrm(b) + nrm(c)) < 0.0f) std::swap(b, c);
    }
}

MeshData box() {
    MeshData m;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Two axes spanning the face.
        const Vec3 u = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        const Vec3 v = glm::cross(n, u);
        const std::uint32_t base = nextIndex(m);
        const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vec2& c : corners)
            addVertex(m, 0.5f * (n + c.x * u + c.y * v), n, (c + 1.0f) * 0.5f);
        addQuad(m, base, base + 1, base + 2, base + 3);
    }
    return m;
}

MeshData plane() {
    MeshData m;
    const Vec3 n{0, 1, 0};
    addVertex(m, {-5, 0, -5}, n, {0, 0});
    addVertex(m, {5, 0, -5}, n, {1, 0});
    addVertex(m, {5, 0, 5}, n, {1, 1});
    addVertex(m, {-5, 0, 5}, n, {0, 1});
    addQuad(m, 0, 1, 2, 3);
    return m;
}

// A ring of vertices at height y with radius r; normals from `normalOf(angle)`.
template <class NormalFn>
std::uint32_t ring(MeshData& m, float y, float r, float v, NormalFn normalOf) {
    const std::uint32_t base = nextIndex(m);
    for (int s = 0; s <= kSegments; ++s) {
        const float a = 2.0f * kPi * float(s) / kSegments;
        addVertex(m, {r * std::cos(a), y, r * std::sin(a)}, normalOf(a), {float(s) / kSegments, v});
    }
    return base;
}

void joinRings(MeshData& m, std::uint32_t lower, std::uint32_t upper) {
    for (std::uint32_t s = 0; s < kSegments; ++s) addQuad(m, lower + s, lower + s + 1, upper + s + 1, upper + s);
}

void cap(MeshData& m, float y, float r, float ny) {
    const std::uint32_t centre = nextIndex(m);
    addVertex(m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    const std::uint32_t rim = ring(m, y, r, 0.0f, [&](float) { return Vec3(0, ny, 0); });
    for (std::uint32_t s = 0; s < kSegments; ++s) m.indices.insert(m.indices.end(), {centre, rim + s, rim + s + 1});
}

// Sphere of radius r whose upper half is lifted by `stretch` and lower half lowered by it
// (a capsule; stretch 0 is a sphere).
MeshData roundBody(float r, float stretch) {
    MeshData m;
    std::uint32_t previous = 0;
    for (int i = 0; i <= kRings; ++i) {
        const float polar = kPi * float(i) / kRings;  // 0 at the bottom pole
        const float y = -std::cos(polar);
        const float rr = std::sin(polar);
        const float lift = i * 2 <= kRings ? -stretch : stretch;
        const std::uint32_t current =
            ring(m, r * y + lift, r * rr, float(i) / kRings, [&](float a) { return Vec3(rr * std::cos(a), y, rr * std::sin(a)); });
        if (i * 2 == kRings && stretch > 0.0f) {
            // The straight middle of a capsule: a second ring at the top of the tube.
            const std::uint32_t top = ring(m, r * y + stretch, r * rr, float(i) / kRings,
                                           [&](float a) { return Vec3(std::cos(a), 0, std::sin(a)); });
            joinRings(m, previous, current);
            joinRings(m, current, top);
            previous = top;
            continue;
        }
        if (i > 0) joinRings(m, previous, current);
        previous = current;
    }
    return m;
}

MeshData cylinder() {
    MeshData m;
    const auto side = [](float a) { return Vec3(std::cos(a), 0, std::sin(a)); };
    const std::uint32_t lower = ring(m, -1.0f, 0.5f, 0.0f, side);
    const std::uint32_t upper = ring(m, 1.0f, 0.5f, 1.0f, side);
    joinRings(m, lower, upper);
    cap(m, 1.0f, 0.5f, 1.0f);
    cap(m, -1.0f, 0.5f, -1.0f);
    return m;
}

bool finite(const nlohmann::json& a) {
    for (const auto& v : a)
        if (!v.is_number() || !std::isfinite(v.get<double>())) return false;
    return true;
}

}  // namespace

std::optional<MeshData> primitiveMesh(std::string_view name) {
    MeshData m;
    if (name == "box") m = box();
    else if (name == "plane") m = plane();
    else if (name == "sphere") m = roundBody(0.5f, 0.0f);
    else if (name == "capsule") m = roundBody(0.5f, 0.5f);
    else if (name == "cylinder") m = cylinder();
    else return std::nullopt;
    orientOutwards(m);
    return m;
}

std::optional<MeshData> manifestMesh(const nlohmann::json& meta, std::string& error) {
    if (!meta.is_object() || !meta.contains("vertices") || !meta.contains("indices")) {
        error = "a mesh needs \"vertices\" and \"indices\" arrays";
        return std::nullopt;
    }
    const auto& verts = meta["vertices"];
    const auto& idx = meta["indices"];
    const nlohmann::json uvs = meta.value("uvs", nlohmann::json::array());
    if (!verts.is_array() || !idx.is_array() || !uvs.is_array() || !finite(verts) || !finite(uvs)) {
        error = "\"vertices\", \"indices\" and \"uvs\" must be arrays of finite numbers";
        return std::nullopt;
    }
    if (verts.size() % 3 != 0 || idx.size() % 3 != 0 || idx.empty()) {
        error = "\"vertices\" needs three numbers per vertex and \"indices\" three per triangle";
        return std::nullopt;
    }
    const std::size_t count = verts.size() / 3;
    if (!uvs.empty() && uvs.size() != count * 2) {
        error = "\"uvs\" needs two numbers per vertex";
        return std::nullopt;
    }
    // Flat shading: every triangle gets its own three vertices with the face normal.
    MeshData m;
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        Vec3 p[3];
        Vec2 uv[3];
        for (int k = 0; k < 3; ++k) {
            const auto& i = idx[t + k];
            if (!i.is_number_integer() || i.get<long long>() < 0 || std::size_t(i.get<long long>()) >= count) {
                error = "index " + i.dump() + " at " + std::to_string(t + k) + " is not a vertex";
                return std::nullopt;
            }
            const std::size_t v = std::size_t(i.get<long long>());
            p[k] = Vec3(verts[v * 3].get<float>(), verts[v * 3 + 1].get<float>(), verts[v * 3 + 2].get<float>());
            uv[k] = uvs.empty() ? Vec2(0.0f) : Vec2(uvs[v * 2].get<float>(), uvs[v * 2 + 1].get<float>());
        }
        Vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
        const float len = glm::length(n);
        n = len > 0.0f ? n / len : Vec3(0, 1, 0);
        for (int k = 0; k < 3; ++k) {
            m.indices.push_back(nextIndex(m));
            addVertex(m, p[k], n, uv[k]);
        }
    }
    return m;
}

}  // namespace rf
