/*
 * Reads basic values, vectors, rotations and references from content JSON and writes them back.
 * Each load checks the JSON type and range first and assigns last, so a refused value leaves the
 * field as it was and adds an error to the LoadContext. The context supplies the file and JSON
 * path for that error, which is why nested reads open a Scope before reporting. References are
 * only parsed into a request here; finding the target is left to the context.
 */
#include "core/field_codec.hpp"

#include <cfloat>
#include <climits>

#include "core/component.hpp"
#include "core/object.hpp"
#include "core/value.hpp"

namespace rf {

void LoadContext::error(std::string_view message) {
    errors_.push_back(file_ + ": " + jsonPath() + ": " + std::string(message));
}

// Joins the base path and the open scopes: base "/objects/2" with segments "components" and "1"
// gives "/objects/2/components/1". The length is summed first so that the string is allocated
// once.
std::string LoadContext::jsonPath() const {
    if (path_.empty()) return basePath_.empty() ? "/" : basePath_;
    std::size_t size = basePath_.size();
    for (const auto& s : path_) size += 1 + s.size();
    std::string p;
    p.reserve(size);
    p += basePath_;
    for (const auto& s : path_) {
        p += '/';
        p += s;
    }
    return p;
}

// The base context has no objects to point at, so it refuses; a context that can resolve
// references overrides this.
void LoadContext::requestRef(RefRequest) { error("references are not allowed here"); }

const char* jsonTypeName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "bool";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "int";
        case nlohmann::json::value_t::number_float: return "float";
        case nlohmann::json::value_t::string: return "string";
        case nlohmann::json::value_t::array: return "array";
        case nlohmann::json::value_t::object: return "object";
        default: return "other";
    }
}

void FieldCodec<bool>::load(bool& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_boolean()) return ctx.error(std::string("expected bool, got ") + jsonTypeName(j));
    out = j.get<bool>();
}

// Lets callers tell "not a 32-bit whole number" from any real value, 0 and -1 included. 3000000000
// gives nothing, and so does 1.0, because a JSON float is not converted even when it is whole.
std::optional<int> jsonInt32(const nlohmann::json& j) {
    // is_number_integer() holds for unsigned values too: read each kind as itself, so that
    // 18446744073709551615 is not taken for -1.
    if (j.is_number_unsigned()) {
        const auto v = j.get<nlohmann::json::number_unsigned_t>();
        if (v > static_cast<nlohmann::json::number_unsigned_t>(INT32_MAX)) return std::nullopt;
        return static_cast<int>(v);
    }
    if (j.is_number_integer()) {
        const auto v = j.get<nlohmann::json::number_integer_t>();
        if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        return static_cast<int>(v);
    }
    return std::nullopt;
}

std::optional<float> jsonFloat(const nlohmann::json& j) {
    if (!j.is_number()) return std::nullopt;
    const double d = j.get<double>();
    // Checked while still a double, because narrowing a value beyond float range is undefined
    // behaviour. 1e39 fits a double but is refused here.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return std::nullopt;
    return static_cast<float>(d);
}

void FieldCodec<int>::load(int& out, const nlohmann::json& j, LoadContext& ctx) {
    // The type test comes first so that the two failures get different messages: 3000000000 is out
    // of range, while 1.5 is reported as a float where an int was expected.
    if (j.is_number_integer()) {
        const auto v = jsonInt32(j);
        if (!v) return ctx.error("integer out of range (whole numbers within 32 bits)");
        out = *v;
        return;
    }
    ctx.error(std::string("expected int, got ") + jsonTypeName(j));
}

void FieldCodec<float>::load(float& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_number()) return ctx.error(std::string("expected float, got ") + jsonTypeName(j));
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 3.4e38) return ctx.error("float out of range");
    out = static_cast<float>(d);
}

nlohmann::json FieldCodec<float>::save(float v) {
    // Shortest text that reads back as the same float, kept as a JSON number.
    if (!std::isfinite(v)) return nullptr;
    return nlohmann::json::parse(formatFloat(v));
}

void FieldCodec<std::string>::load(std::string& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_string()) return ctx.error(std::string("expected string, got ") + jsonTypeName(j));
    out = j.get<std::string>();
}

// Fills `out` element by element, so after a failure the first entries may already be written.
// Callers therefore pass a local array and build the field from it only on true.
template <int N>
static bool loadFloats(float* out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() != N) {
        ctx.error("expected an array of " + std::to_string(N) + " numbers, got " + jsonTypeName(j));
        return false;
    }
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) {
            // Adds the element's index to the path for this one error: a string as second element
            // of "/a" is reported at "/a/1".
            LoadContext::Scope s(ctx, static_cast<std::size_t>(i));
            ctx.error(std::string("expected float, got ") + jsonTypeName(j[i]));
            return false;
        }
        const double d = j[i].get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 3.4e38) {
            ctx.error("float out of range");
            return false;
        }
        out[i] = static_cast<float>(d);
    }
    return true;
}

// Goes through the float codec for each element, so vectors follow the same rules as single
// floats, including null for a value that is not finite.
template <int N, class V>
static nlohmann::json saveFloats(const V& v) {
    nlohmann::json a = nlohmann::json::array();
    for (int i = 0; i < N; ++i) a.push_back(FieldCodec<float>::save(v[i]));
    return a;
}

void FieldCodec<Vec2>::load(Vec2& out, const nlohmann::json& j, LoadContext& ctx) {
    float f[2];
    if (loadFloats<2>(f, j, ctx)) out = Vec2(f[0], f[1]);
}
nlohmann::json FieldCodec<Vec2>::save(const Vec2& v) { return saveFloats<2>(v); }

void FieldCodec<Vec3>::load(Vec3& out, const nlohmann::json& j, LoadContext& ctx) {
    float f[3];
    if (loadFloats<3>(f, j, ctx)) out = Vec3(f[0], f[1], f[2]);
}
nlohmann::json FieldCodec<Vec3>::save(const Vec3& v) { return saveFloats<3>(v); }

void FieldCodec<Vec4>::load(Vec4& out, const nlohmann::json& j, LoadContext& ctx) {
    float f[4];
    if (loadFloats<4>(f, j, ctx)) out = Vec4(f[0], f[1], f[2], f[3]);
}
nlohmann::json FieldCodec<Vec4>::save(const Vec4& v) { return saveFloats<4>(v); }

// An object is read as quaternion components; anything else must be an array of three Euler
// angles. Both end in the same field type, but only the object form needs the length check and
// normalizing.
void FieldCodec<Quat>::load(Quat& out, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_object()) {
        float f[4];
        for (const char* k : {"x", "y", "z", "w"})
            if (!j.contains(k)) return ctx.error(std::string("quaternion lacks \"") + k + "\"");
        const nlohmann::json arr = {j["x"], j["y"], j["z"], j["w"]};
        if (!loadFloats<4>(f, arr, ctx)) return;
        // The array holds x, y, z, w while the constructor takes w first, hence f[3] in front.
        const Quat q(f[3], f[0], f[1], f[2]);
        // Normalizing divides by the length, so a quaternion near zero has no usable direction.
        // The dot product is the squared length, so 1e-12 stands for a length of 1e-6.
        if (glm::dot(q, q) < 1e-12f) return ctx.error("quaternion of length zero");
        out = glm::normalize(q);
        return;
    }
    float e[3];
    if (loadFloats<3>(e, j, ctx)) out = eulerToQuat(Vec3(e[0], e[1], e[2]));
}
// Written as three Euler angles, the array form that load() accepts, so a field read from x, y, z,
// w is not saved in that form.
nlohmann::json FieldCodec<Quat>::save(const Quat& v) { return saveFloats<3>(quatToEuler(v)); }

// Fills only the target and component name; the caller sets the type checks and the assign step.
// On false an error has been recorded and `out` may be partly filled, so it must not be used.
bool parseRefSpec(const nlohmann::json& j, LoadContext& ctx, RefRequest& out) {
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
        ctx.error(std::string("expected a reference {\"ref\": ...} or null, got ") + jsonTypeName(j));
        return false;
    }
    // Unknown members are refused so that a misspelt "component" is reported instead of being
    // silently ignored.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "ref" && it.key() != "component") {
            ctx.error("unknown reference member \"" + it.key() + "\"");
            return false;
        }
    out.target = j["ref"].get<std::string>();
    if (j.contains("component")) {
        if (!j["component"].is_string()) {
            ctx.error("\"component\" must be a type name");
            return false;
        }
        out.componentName = j["component"].get<std::string>();
    }
    return true;
}

// A component takes precedence and is written as its object's path plus its type name, since the
// path alone names only the object. With both pointers null the result is JSON null, which loads
// back as an empty reference.
nlohmann::json refToJson(const SceneObject* object, const Component* component) {
    if (component != nullptr) return {{"ref", component->object().path()}, {"component", component->typeName()}};
    if (object != nullptr) return {{"ref", object->path()}};
    return nullptr;
}

}  // namespace rf
