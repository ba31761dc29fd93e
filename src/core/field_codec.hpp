#pragma once
// FieldCodec<F>: how a field type reads from and writes to content JSON, and LoadContext,
// the place those reads report errors (file + JSON path) and ask for references,
// templates and assets.
//
// Supported field types: bool, int, float, std::string, Vec2, Vec3, Vec4, Quat (Euler
// degrees [x, y, z] or a quaternion {"x","y","z","w"}), enums with EnumNames, std::vector
// of any of these, records (structs with describe), Ref<SceneObject>, Ref<T> to a component,
// SpawnTemplate (a resource path) and AssetRef<Kind> (an asset name).

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/math.hpp"
#include "core/ref.hpp"

namespace rf {

class ContentLibrary;
class SceneObject;
class Component;
struct TypeInfo;

// Throws a null pointer of the C++ type `type` describes (an int for a description without
// one). Catching it as `const T*` succeeds exactly when that type is T or publicly derives
// from it, the rule dynamic_cast follows, so type questions need no instance.
[[noreturn]] void throwTypePointer(const TypeInfo& type);

// Whether components described by `type` are T (or derive from it).
template <class T>
bool describedTypeIs(const TypeInfo& type) {
    try {
        throwTypePointer(type);
    } catch (const T*) {
        return true;
    } catch (...) {
    }
    return false;
}

// A request to point a Ref field at an object or component named in content.
struct RefRequest {
    std::string target;                     // "/Root/Child" (path in the file) or an object id
    std::string componentName;              // registered type named by "component", may be empty
    const std::type_info* componentType = nullptr;  // C++ type of the Ref's target; nullptr for objects
    std::function<bool(const Component*)> accepts;  // whether a component fits the Ref
    std::function<bool(const TypeInfo&)> acceptsType;  // the same asked of a type, before anything is built
    std::function<void(SceneObject*, Component*)> assign;
};

class LoadContext {
public:
    // basePath: the JSON path the values read here stand at within the file ("" = top).
    explicit LoadContext(std::string file, std::string basePath = "")
        : file_(std::move(file)), basePath_(std::move(basePath)) {}
    virtual ~LoadContext() = default;

    // Records one error at the current JSON path.
    void error(std::string_view message);
    bool failed() const { return !errors_.empty(); }
    // Takes over the errors another context recorded.
    void absorb(const LoadContext& other) { errors_.insert(errors_.end(), other.errors_.begin(), other.errors_.end()); }
    const std::vector<std::string>& errors() const { return errors_; }
    const std::string& file() const { return file_; }
    // "/objects/0/components/1/speed" ("/" at the top).
    std::string jsonPath() const;

    // Descends into a JSON member or array index for the lifetime of the guard.
    class Scope {
    public:
        Scope(LoadContext& ctx, std::string segment) : ctx_(ctx) { ctx_.path_.push_back(std::move(segment)); }
        Scope(LoadContext& ctx, std::size_t index) : Scope(ctx, std::to_string(index)) {}
        ~Scope() { ctx_.path_.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        LoadContext& ctx_;
    };

    // A reference field: resolved now or later, depending on the context.
    virtual void requestRef(RefRequest request);
    // The content library templates and assets come from (nullptr: none allowed).
    virtual ContentLibrary* library() { return nullptr; }

private:
    std::string file_;
    std::string basePath_;
    std::vector<std::string> path_;
    std::vector<std::string> errors_;
};

// A type name for error messages ("float", "string", ...).
// The value as a 32-bit int: a whole number (signed or unsigned in the JSON) within
// INT32_MIN..INT32_MAX; nothing for anything else (fractions, larger numbers, other types).
std::optional<int> jsonInt32(const nlohmann::json& j);
// The value as a finite float: any JSON number within float range; nothing otherwise.
std::optional<float> jsonFloat(const nlohmann::json& j);
const char* jsonTypeName(const nlohmann::json& j);

template <class F, class Enable = void>
struct FieldCodec {
    static_assert(sizeof(F) == 0, "this field type has no FieldCodec");
};

template <>
struct FieldCodec<bool> {
    static void load(bool& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json save(bool v) { return v; }
};
template <>
struct FieldCodec<int> {
    static void load(int& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json save(int v) { return v; }
};
template <>
struct FieldCodec<float> {
    static void load(float& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json save(float v);
};
template <>
struct FieldCodec<std::string> {
    static void load(std::string& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json save(const std::string& v) { return v; }
};
template <>
struct FieldCodec<Vec2> {
    static void load(Vec2& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json save(const Vec2& v);
};
template <>
struct FieldCodec<Vec3> {
    static void load(Vec3& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json save(const Vec3& v);
};
template <>
struct FieldCodec<Vec4> {
    static void load(Vec4& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json save(const Vec4& v);
};
template <>
struct FieldCodec<Quat> {
    static void load(Quat& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json save(const Quat& v);  // as Euler degrees
};

// Enums: specialise EnumNames<E> with `static constexpr std::array names{...}` listing the
// names of values 0, 1, 2, ... Content gives the name (or the number).
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

template <NamedEnum E>
struct FieldCodec<E> {
    static void load(E& out, const nlohmann::json& j, LoadContext& ctx) {
        const auto& names = EnumNames<E>::names;
        if (j.is_string()) {
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == j.get_ref<const std::string&>()) {
                    out = static_cast<E>(i);
                    return;
                }
            std::string known;
            for (auto n : names) known += (known.empty() ? "" : ", ") + std::string(n);
            ctx.error("unknown value \"" + j.get<std::string>() + "\" (one of: " + known + ")");
        } else if (const auto n = jsonInt32(j); n && *n >= 0 && static_cast<std::size_t>(*n) < names.size()) {
            out = static_cast<E>(*n);
        } else {
            ctx.error(std::string("expected an enum name, got ") + jsonTypeName(j));
        }
    }
    static nlohmann::json save(E v) {
        const auto i = static_cast<std::size_t>(v);
        const auto& names = EnumNames<E>::names;
        if (i < names.size()) return std::string(names[i]);
        return static_cast<int>(v);
    }
};

template <class F>
struct FieldCodec<std::vector<F>> {
    static void load(std::vector<F>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.error(std::string("expected an array, got ") + jsonTypeName(j));
            return;
        }
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(ctx, i);
            FieldCodec<F>::load(out[i], j[i], ctx);
        }
    }
    static nlohmann::json save(const std::vector<F>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(FieldCodec<F>::save(e));
        return a;
    }
};

// Reads {"ref": TARGET, "component": TYPE} or null into a request (false on malformed JSON).
bool parseRefSpec(const nlohmann::json& j, LoadContext& ctx, RefRequest& out);
// {"ref": "/path"} of a live target, null when empty.
nlohmann::json refToJson(const SceneObject* object, const Component* component);

template <class T>
struct FieldCodec<Ref<T>> {
    static void load(Ref<T>& out, const nlohmann::json& j, LoadContext& ctx) {
        out.reset();
        if (j.is_null()) return;
        RefRequest r;
        if (!parseRefSpec(j, ctx, r)) return;
        if constexpr (std::is_same_v<T, SceneObject>) {
            r.componentType = nullptr;
            r.assign = [&out](SceneObject* o, Component*) { out = Ref<T>(o); };
        } else {
            r.componentType = &typeid(T);
            r.accepts = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
            r.acceptsType = [](const TypeInfo& t) { return describedTypeIs<T>(t); };
            r.assign = [&out](SceneObject*, Component* c) { out = Ref<T>(dynamic_cast<T*>(c)); };
        }
        ctx.requestRef(std::move(r));
    }
    static nlohmann::json save(const Ref<T>& v) {
        if constexpr (std::is_same_v<T, SceneObject>) return refToJson(v.get(), nullptr);
        else return refToJson(nullptr, v.get());
    }
};

}  // namespace rf
