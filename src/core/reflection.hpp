#pragma once
// Reflection: each component type describes itself once, and that one description serves
// content loading, the console's get/set/call, button bindings, SendToObject and
// DelayedCall by name.
//
//   struct Level_Manager : Component {
//       int CurrentLevelNO = 0;
//       void EnemyDead();
//       static void describe(TypeBuilder<Level_Manager>& t) {
//           t.field("CurrentLevelNO", &Level_Manager::CurrentLevelNO);
//           t.method("EnemyDead", &Level_Manager::EnemyDead);
//       }
//   };
//   registry.add<Level_Manager>("Level_Manager");
//
// Bound methods take up to four int, float, bool or string arguments and return nothing,
// such a value, or a Sequence (calling it by name starts it, owned by the component).
// Records (plain structs nested in fields) describe themselves the same way with fields only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "core/component.hpp"
#include "core/field_codec.hpp"
#include "core/sequence.hpp"
#include "core/value.hpp"

namespace rf {

struct FieldInfo {
    std::string name;
    // Reads JSON into the field of `obj`: a Component* for component types (whatever its
    // place among the type's bases), the record itself for records; errors go to ctx.
    std::function<void(void* obj, const nlohmann::json&, LoadContext& ctx)> load;
    // The field's value as JSON.
    std::function<nlohmann::json(const void* obj)> save;
    // Reads JSON into a scratch value of the field's type: validation without an instance.
    std::function<void(const nlohmann::json&, LoadContext& ctx)> check;
};

struct MethodInfo {
    std::string name;
    std::vector<ValueKind> params;
    ValueKind result = ValueKind::None;
    bool sequence = false;
    // Arguments must already have the kinds in `params` (see convertArguments).
    std::function<Value(Component&, const std::vector<Value>&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index cppType{typeid(void)};
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // empty for records
    void (*throwPointer)() = nullptr;  // throws a null const T* (see throwTypePointer)
    std::uint8_t hooks = 0;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    // Searches this type, then its bases.
    const FieldInfo* findField(std::string_view field) const;
    const MethodInfo* findMethod(std::string_view method) const;
    // The overload of `method` taking `argumentCount` arguments, if any.
    const MethodInfo* findMethod(std::string_view method, std::size_t argumentCount) const;
    // Every field of this type and its bases, bases first.
    std::vector<const FieldInfo*> allFields() const;
    bool isA(const TypeInfo& other) const;
};

// Converts `args` to the method's parameter kinds. Empty optional with `error` set when the
// count or a kind does not fit.
std::optional<std::vector<Value>> convertArguments(const MethodInfo& m, const std::vector<Value>& args,
                                                   std::string& error);

namespace detail {
template <class A>
constexpr ValueKind kindOfParam() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return ValueKind::Bool;
    else if constexpr (std::is_same_v<D, int>) return ValueKind::Int;
    else if constexpr (std::is_same_v<D, float>) return ValueKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return ValueKind::String;
    else static_assert(sizeof(A) == 0, "bound methods take int, float, bool or string arguments");
}
template <class A>
decltype(auto) argAs(const Value& v) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, std::string_view>) return std::string_view(std::get<std::string>(v));
    else return std::get<D>(v);
}
template <class R>
Value toValue(R&& r) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, int> || std::is_same_v<D, float> ||
                  std::is_same_v<D, std::string>)
        return Value{std::forward<R>(r)};
    else static_assert(sizeof(R) == 0, "bound methods return void, int, float, bool or string");
}
template <class T, class M, class... A, std::size_t... I>
decltype(auto) invokeWith(T& t, M fn, const std::vector<Value>& args, std::index_sequence<I...>) {
    return (t.*fn)(argAs<A>(args[I])...);
}
}  // namespace detail

namespace detail {
// The object behind a field accessor's pointer: components arrive as Component*, so the cast
// adjusts for types where Component is not the first base.
template <class T>
T* fieldOwner(void* obj) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(static_cast<Component*>(obj));
    else return static_cast<T*>(obj);
}
template <class T>
const T* fieldOwner(const void* obj) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<const T*>(static_cast<const Component*>(obj));
    else return static_cast<const T*>(obj);
}
template <class F>
void checkField(const nlohmann::json& j, LoadContext& ctx) {
    static_assert(std::is_default_constructible_v<F>, "field types are default constructible");
    F scratch{};
    FieldCodec<F>::load(scratch, j, ctx);
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A serialisable field (see FieldCodec for the supported types).
    template <class F, class C>
    TypeBuilder& field(const char* name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back(FieldInfo{
            name,
            [member](void* obj, const nlohmann::json& j, LoadContext& ctx) {
                FieldCodec<F>::load(detail::fieldOwner<T>(obj)->*member, j, ctx);
            },
            [member](const void* obj) { return FieldCodec<F>::save(detail::fieldOwner<T>(obj)->*member); },
            &detail::checkField<F>});
        return *this;
    }

    // A field read and written through accessors.
    template <class F>
    TypeBuilder& property(const char* name, std::function<F(const T&)> get, std::function<void(T&, F)> set) {
        info_.fields.push_back(FieldInfo{
            name,
            [get, set](void* obj, const nlohmann::json& j, LoadContext& ctx) {
                T& owner = *detail::fieldOwner<T>(obj);
                F value = get(owner);
                FieldCodec<F>::load(value, j, ctx);
                set(owner, std::move(value));
            },
            [get](const void* obj) { return FieldCodec<F>::save(get(*detail::fieldOwner<T>(obj))); },
            &detail::checkField<F>});
        return *this;
    }

    template <class R, class C, class... A>
    TypeBuilder& method(const char* name, R (C::*fn)(A...)) {
        return bind<R, C, R (C::*)(A...), A...>(name, fn);
    }
    template <class R, class C, class... A>
    TypeBuilder& method(const char* name, R (C::*fn)(A...) const) {
        return bind<R, C, R (C::*)(A...) const, A...>(name, fn);
    }

private:
    template <class R, class C, class M, class... A>
    TypeBuilder& bind(const char* name, M fn) {
        static_assert(sizeof...(A) <= 4, "bound methods take at most four arguments");
        static_assert(std::is_base_of_v<C, T>);
        MethodInfo m;
        m.name = name;
        m.params = {detail::kindOfParam<A>()...};
        if constexpr (std::is_same_v<R, Sequence>) {
            m.sequence = true;
            const std::string seqName = name;
            m.call = [fn, seqName](Component& c, const std::vector<Value>& args) -> Value {
                T& t = static_cast<T&>(c);
                c.startSequence(detail::invokeWith<T, M, A...>(t, fn, args, std::index_sequence_for<A...>{}), seqName);
                return Value{};
            };
        } else if constexpr (std::is_void_v<R>) {
            m.call = [fn](Component& c, const std::vector<Value>& args) -> Value {
                detail::invokeWith<T, M, A...>(static_cast<T&>(c), fn, args, std::index_sequence_for<A...>{});
                return Value{};
            };
        } else {
            m.result = detail::kindOfParam<R>();
            m.call = [fn](Component& c, const std::vector<Value>& args) -> Value {
                return detail::toValue(
                    detail::invokeWith<T, M, A...>(static_cast<T&>(c), fn, args, std::index_sequence_for<A...>{}));
            };
        }
        info_.methods.push_back(std::move(m));
        return *this;
    }
    TypeInfo& info_;
};

template <class T>
concept Describable = requires(TypeBuilder<T>& b) { T::describe(b); };

// The registry of component types. Filled once at start-up by each package's register
// function, read-only afterwards (so content can be parsed off the main thread).
class TypeRegistry {
public:
    static TypeRegistry& global();

    // Registers T under `name`; `Base` (a registered component type) lends its fields and
    // methods. Registering the same type again returns the existing entry.
    template <class T, class Base = Component>
    TypeInfo& add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        if (TypeInfo* existing = findMutable(typeid(T))) return *existing;
        auto info = std::make_unique<TypeInfo>();
        info->name = std::move(name);
        info->cppType = typeid(T);
        if constexpr (!std::is_same_v<Base, Component>) info->base = find(typeid(Base));
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info->create = [] { return std::unique_ptr<Component>(new T()); };
        info->throwPointer = [] { throw static_cast<const T*>(nullptr); };
        info->hooks = hookMaskOf<T>();
        if constexpr (Describable<T>) {
            TypeBuilder<T> b(*info);
            T::describe(b);
        }
        return insert(std::move(info));
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(const std::type_info& t) const;
    std::vector<const TypeInfo*> all() const;

private:
    TypeInfo* findMutable(const std::type_info& t);
    TypeInfo& insert(std::unique_ptr<TypeInfo> info);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

// Field descriptions of a record type R (a plain struct with static describe(TypeBuilder<R>&)).
template <class R>
const TypeInfo& recordInfo() {
    static const TypeInfo info = [] {
        TypeInfo i;
        i.cppType = typeid(R);
        TypeBuilder<R> b(i);
        R::describe(b);
        return i;
    }();
    return info;
}

// Records as fields: a JSON object whose members are the record's fields (all optional).
template <class R>
    requires(Describable<R> && !std::is_base_of_v<Component, R>)
struct FieldCodec<R> {
    static void load(R& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.error(std::string("expected an object, got ") + jsonTypeName(j));
            return;
        }
        const TypeInfo& info = recordInfo<R>();
        for (auto it = j.begin(); it != j.end(); ++it) {
            LoadContext::Scope s(ctx, it.key());
            const FieldInfo* f = info.findField(it.key());
            if (f == nullptr) {
                ctx.error("unknown field \"" + it.key() + "\"");
                continue;
            }
            f->load(&out, it.value(), ctx);
        }
    }
    static nlohmann::json save(const R& v) {
        nlohmann::json o = nlohmann::json::object();
        for (const FieldInfo* f : recordInfo<R>().allFields()) o[f->name] = f->save(&v);
        return o;
    }
};


}  // namespace rf
