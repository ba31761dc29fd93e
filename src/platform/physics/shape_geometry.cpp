/*
 * Turns a collider and its object's scale into plain dimensions, then turns those dimensions into
 * a volume or a list of world-space triangles. Data runs one way: shapeDims recognises the
 * collider's kind, applies the scale and refuses shapes without a size, and appendTriangles later
 * adds the object's position and rotation. ShapeDims is the only link between the two stages, so
 * the second repeats none of the first's checks and must be given dimensions that shapeDims
 * accepted. Boxes and round shapes are generated here and wound against their centre, while meshes
 * come from asset data through parseMesh and keep the winding they were written with.
 */
#include "platform/physics/shape_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "core/value.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace rf::physics_detail {

namespace {

constexpr float kPi = 3.14159265358979f;
// Tessellation of round shapes for collectTriangles: enough for a navmesh, cheap to build.
constexpr int kSegments = 16;
// Keep this even: ring kRings / 2 has to be the equator, because appendRound splits a capsule
// there.
constexpr int kRings = 8;

bool finite(float f) { return std::isfinite(f); }

std::string vecText(const Vec3& v) {
    return "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ", " + formatFloat(v.z) + ")";
}

float maxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// A vertex of a unit sphere; ring 0 is the +pole of `axis`, ring kRings the -pole.
Vec3 spherePoint(int ring, int segment, int axis) {
    // Ring 4 of 8 gives theta = pi / 2, so along is about 0 and across is 1. With segment 0 and
    // axis 1 the point is then about (0, 0, 1), on the equator.
    const float theta = kPi * float(ring) / float(kRings);
    const float phi = 2.0f * kPi * float(segment) / float(kSegments);
    const float along = std::cos(theta), across = std::sin(theta);
    const float u = across * std::cos(phi), v = across * std::sin(phi);
    // (along, u, v) mapped so that (axis, next, next-next) is right-handed.
    Vec3 p{0.0f};
    p[axis] = along;
    p[(axis + 1) % 3] = u;
    p[(axis + 2) % 3] = v;
    return p;
}

// Appends one triangle as three points, swapping b and c when the normal cross(b - a, c - a)
// points towards `inside`. The test compares that normal with the direction from `inside` to the
// triangle's middle, so callers may pass corners in either order.
void pushTriangle(std::vector<Vec3>& out, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& inside) {
    // Every shape here is convex, so the winding can be checked against a point inside it.
    if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - inside) < 0.0f) {
        out.insert(out.end(), {a, c, b});
    } else {
        out.insert(out.end(), {a, b, c});
    }
}

// A sphere (cylinder 0) or capsule in the object's frame, rotated and moved into the world.
void appendRound(const ShapeDims& d, const Vec3& position, const Quat& rotation, std::vector<Vec3>& out) {
    const Vec3 centre = position + rotation * d.offset;
    Vec3 axisDir{0.0f};
    axisDir[d.axis] = 1.0f;
    const float half = 0.5f * d.cylinder;
    // Rings from the upper pole to the lower one; a capsule repeats the equator, once at each
    // end of its straight part.
    struct Ring {
        int index;
        float shift;
    };
    std::vector<Ring> rings;
    // Counts 0 to 4 at the upper end. A sphere goes on with 5 to 8, nine rings in all; a capsule
    // starts again at 4, ten in all, and the band between its two equators is the straight side.
    for (int k = 0; k <= kRings / 2; ++k) rings.push_back({k, half});
    for (int k = half > 0.0f ? kRings / 2 : kRings / 2 + 1; k <= kRings; ++k) rings.push_back({k, -half});
    auto at = [&](const Ring& r, int seg) {
        // The last segment asks for seg + 1 = 16, which wraps to 0, so the seam closes on exactly
        // the same points instead of on a rounded cos(2 pi).
        const Vec3 local = spherePoint(r.index, seg % kSegments, d.axis) * d.radius + axisDir * r.shift;
        return centre + rotation * local;
    };
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        for (int seg = 0; seg < kSegments; ++seg) {
            const Vec3 a = at(rings[i], seg), b = at(rings[i + 1], seg);
            const Vec3 c = at(rings[i + 1], seg + 1), e = at(rings[i], seg + 1);
            // At the poles two corners of the quad coincide: one triangle is enough.
            if (rings[i + 1].index != kRings) pushTriangle(out, a, b, c, centre);
            if (rings[i].index != 0) pushTriangle(out, a, c, e, centre);
        }
    }
}

// Appends 12 triangles, two for each face. The corners must go round the face in order, since a-c
// is used as the diagonal that splits it.
void appendBox(const ShapeDims& d, const Vec3& position, const Quat& rotation, std::vector<Vec3>& out) {
    const Vec3 centre = position + rotation * d.offset;
    auto corner = [&](float sx, float sy, float sz) {
        return centre + rotation * (d.halfExtents * Vec3(sx, sy, sz));
    };
    // Each face as four corners; pushTriangle fixes the winding against the centre.
    const float s[6][4][3] = {
        {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},      {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
        {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},      {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
        {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},      {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},
    };
    for (const auto& f : s) {
        const Vec3 a = corner(f[0][0], f[0][1], f[0][2]), b = corner(f[1][0], f[1][1], f[1][2]);
        const Vec3 c = corner(f[2][0], f[2][1], f[2][2]), e = corner(f[3][0], f[3][1], f[3][2]);
        pushTriangle(out, a, b, c, centre);
        pushTriangle(out, a, c, e, centre);
    }
}

}  // namespace

float ShapeDims::volume() const {
    switch (kind) {
        case ShapeKind::Box: return 8.0f * halfExtents.x * halfExtents.y * halfExtents.z;
        case ShapeKind::Sphere: return 4.0f / 3.0f * kPi * radius * radius * radius;
        case ShapeKind::Capsule:
            // The two caps make one full sphere. Radius 0.5 with cylinder 1 gives about 0.524 +
            // 0.785 = 1.309.
            return 4.0f / 3.0f * kPi * radius * radius * radius + kPi * radius * radius * cylinder;
        // A mesh's volume is not computed, so callers must be ready for 0 from a valid shape.
        case ShapeKind::Mesh: return 0.0f;
    }
    return 0.0f;
}

// Both outputs are emptied first and filled along the way, so after a false return they may hold
// part of the mesh and must not be used.
bool parseMesh(const AssetData* data, std::vector<Vec3>& vertices, std::vector<int>& indices, std::string& problem) {
    vertices.clear();
    indices.clear();
    if (data == nullptr) {
        problem = "has no mesh asset; name one from the \"meshes\" section of assets.json";
        return false;
    }
    const auto& meta = data->meta;
    const auto v = meta.find("vertices");
    const auto i = meta.find("indices");
    if (v == meta.end() || i == meta.end() || !v->is_array() || !i->is_array()) {
        problem = "mesh \"" + data->name + "\" needs \"vertices\" and \"indices\" arrays";
        return false;
    }
    // An empty vertex array passes this test, but then the first index is refused below, as no
    // index is less than 0 vertices.
    if (v->size() % 3 != 0 || i->size() % 3 != 0 || i->empty()) {
        problem = "mesh \"" + data->name + "\" needs 3 numbers per vertex and 3 indices per triangle (at least one)";
        return false;
    }
    for (std::size_t k = 0; k < v->size(); k += 3) {
        Vec3 p;
        for (int a = 0; a < 3; ++a) {
            const auto& n = (*v)[k + a];
            // The type is tested first because get needs a number. Finiteness is tested on the
            // float, the value that is stored.
            if (!n.is_number() || !finite(n.get<float>())) {
                problem = "mesh \"" + data->name + "\" has a vertex coordinate that is not a finite number";
                return false;
            }
            p[a] = n.get<float>();
        }
        vertices.push_back(p);
    }
    for (const auto& n : *i) {
        // The range is checked as long long, before narrowing to int. With 4 vertices, 0 to 3
        // pass; appendTriangles relies on this and subscripts without a check.
        if (!n.is_number_integer() || n.get<long long>() < 0 || n.get<long long>() >= (long long)vertices.size()) {
            problem = "mesh \"" + data->name + "\" has an index outside its " + std::to_string(vertices.size()) +
                      " vertices";
            return false;
        }
        indices.push_back(n.get<int>());
    }
    return true;
}

// Writes only the fields its kind uses, so pass a fresh ShapeDims: a sphere, for one, counts on
// cylinder still being 0 when appendRound reads it.
bool shapeDims(const Collider& c, const Vec3& scale, ShapeDims& out, std::string& problem, std::string& note) {
    const Vec3 s = glm::abs(scale);
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        out.kind = ShapeKind::Box;
        // The offset takes the signed scale and the extents the absolute one. Center (1, 0, 0) and
        // size (1, 1, 1) at scale (-2, 1, 1) give offset (-2, 0, 0) and half extents (1, 0.5,
        // 0.5).
        out.offset = box->center * scale;
        out.halfExtents = 0.5f * box->size * s;
        // Written as !(x > 0) rather than x <= 0 so that NaN is refused too.
        if (!isFinite(box->center) || !isFinite(box->size) || !(out.halfExtents.x > 0.0f) ||
            !(out.halfExtents.y > 0.0f) || !(out.halfExtents.z > 0.0f)) {
            problem = "has no size (size " + vecText(box->size) + ", center " + vecText(box->center) + ", scale " +
                      vecText(scale) + "); give every edge a finite length above 0";
            return false;
        }
        return true;
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        out.kind = ShapeKind::Sphere;
        out.offset = sphere->center * scale;
        out.radius = sphere->radius * std::max({s.x, s.y, s.z});
        if (!isFinite(sphere->center) || !finite(out.radius) || !(out.radius > 0.0f)) {
            problem = "has no size (radius " + formatFloat(sphere->radius) + ", scale " + vecText(scale) +
                      "); give it a finite radius above 0";
            return false;
        }
        return true;
    }
    if (const auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        out.kind = ShapeKind::Capsule;
        out.axis = cap->direction;
        // This has to come before the axis is used, as it subscripts the scale here and the points
        // in spherePoint.
        if (out.axis < 0 || out.axis > 2) {
            note = "direction " + std::to_string(cap->direction) + " is not 0, 1 or 2 (X, Y, Z); read as 1 (Y)";
            out.axis = 1;
        }
        out.offset = cap->center * scale;
        // The radius follows the larger of the two scales across the axis, the height the one
        // along it. Radius 0.5 and height 2 along Y at scale (2, 3, 1) give radius 1, height 6 and
        // a straight part of 4.
        out.radius = cap->radius * maxAbs(s[(out.axis + 1) % 3], s[(out.axis + 2) % 3]);
        const float height = cap->height * s[out.axis];
        // A height shorter than the two caps gives 0, which makes the capsule a sphere.
        out.cylinder = std::max(0.0f, height - 2.0f * out.radius);
        // The height is tested itself because std::max(0.0f, NaN) returns 0, which would hide a
        // NaN height in cylinder.
        if (!isFinite(cap->center) || !finite(out.radius) || !(out.radius > 0.0f) || !finite(height)) {
            problem = "has no size (radius " + formatFloat(cap->radius) + ", height " + formatFloat(cap->height) +
                      ", scale " + vecText(scale) + "); give it a finite radius above 0";
            return false;
        }
        return true;
    }
    if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        out.kind = ShapeKind::Mesh;
        if (!parseMesh(mesh->mesh.data(), out.vertices, out.indices, problem)) return false;
        // Negative scales pass, since s is absolute; a 0 on any axis would flatten the mesh and is
        // refused.
        if (!(s.x > 0.0f && s.y > 0.0f && s.z > 0.0f)) {
            problem = "has no size (scale " + vecText(scale) + "); give the object a scale above 0 on every axis";
            return false;
        }
        for (Vec3& v : out.vertices) v *= scale;
        // One or three negative axes make the product negative and turn the triangles inside out;
        // two cancel.
        out.mirrored = scale.x * scale.y * scale.z < 0.0f;
        return true;
    }
    problem = "is of a collider kind the physics package does not know";
    return false;
}

// Adds to `out` without clearing it, so the triangles of several shapes can be gathered in one
// list.
void appendTriangles(const ShapeDims& d, const Vec3& position, const Quat& rotation, std::vector<Vec3>& out) {
    switch (d.kind) {
        case ShapeKind::Box: appendBox(d, position, rotation, out); return;
        case ShapeKind::Sphere:
        case ShapeKind::Capsule: appendRound(d, position, rotation, out); return;
        case ShapeKind::Mesh: {
            // The vertices already carry the scale; a mirroring scale turns the winding over.
            for (std::size_t k = 0; k + 2 < d.indices.size(); k += 3) {
                const Vec3 a = position + rotation * d.vertices[d.indices[k]];
                const Vec3 b = position + rotation * d.vertices[d.indices[k + 1]];
                const Vec3 c = position + rotation * d.vertices[d.indices[k + 2]];
                // A mesh may be concave, so no inside point can settle its winding as in
                // pushTriangle. The order in the asset is taken as outward and only a mirroring
                // swaps it.
                if (d.mirrored)
                    out.insert(out.end(), {a, c, b});
                else
                    out.insert(out.end(), {a, b, c});
            }
            return;
        }
    }
}

}  // namespace rf::physics_detail
