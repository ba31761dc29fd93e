/*
 * Looks a transform property up by name in a fixed table of getter and setter function pointers,
 * converting to and from JSON through FieldCodec. A caller gets an entry from findTransformField
 * and calls its pointers directly, passing a LoadContext that collects errors on a write.
 */
#include "app/transform_fields.hpp"

#include <array>

#include "core/field_codec.hpp"
#include "core/object.hpp"

namespace rf::app {

namespace {

// Decodes into its own copy of the current value, so the transform is untouched until the caller
// has checked ctx.failed(); anything the codec leaves unset keeps its current value.
template <class V>
V read(const nlohmann::json& j, LoadContext& ctx, V current) {
    FieldCodec<V>::load(current, j, ctx);
    return current;
}

const std::array<TransformField, 6> kFields{{
    {"position", [](const Transform& t) { return FieldCodec<Vec3>::save(t.position()); },
     [](Transform& t, const nlohmann::json& j, LoadContext& ctx) {
         const Vec3 v = read(j, ctx, t.position());
         if (!ctx.failed()) t.setPosition(v);
     }},
    {"rotation", [](const Transform& t) { return FieldCodec<Quat>::save(t.rotation()); },
     [](Transform& t, const nlohmann::json& j, LoadContext& ctx) {
         const Quat q = read(j, ctx, t.rotation());
         if (!ctx.failed()) t.setRotation(q);
     }},
    {"localPosition", [](const Transform& t) { return FieldCodec<Vec3>::save(t.localPosition()); },
     [](Transform& t, const nlohmann::json& j, LoadContext& ctx) {
         const Vec3 v = read(j, ctx, t.localPosition());
         if (!ctx.failed()) t.setLocalPosition(v);
     }},
    {"localRotation", [](const Transform& t) { return FieldCodec<Quat>::save(t.localRotation()); },
     [](Transform& t, const nlohmann::json& j, LoadContext& ctx) {
         const Quat q = read(j, ctx, t.localRotation());
         if (!ctx.failed()) t.setLocalRotation(q);
     }},
    {"localScale", [](const Transform& t) { return FieldCodec<Vec3>::save(t.localScale()); },
     [](Transform& t, const nlohmann::json& j, LoadContext& ctx) {
         const Vec3 v = read(j, ctx, t.localScale());
         if (!ctx.failed()) t.setLocalScale(v);
     }},
    {"parent",
     [](const Transform& t) -> nlohmann::json {
         // A path string stands for the parent, and the null setter after this getter marks the
         // entry read only, so test set before calling it.
         if (Transform* p = t.parent()) return p->object().path();
         return nullptr;
     },
     nullptr},
}};

}  // namespace

const TransformField* findTransformField(std::string_view name) {
    for (const TransformField& f : kFields)
        if (name == f.name) return &f;
    // An unknown name yields nullptr, which callers must check.
    return nullptr;
}

}  // namespace rf::app
