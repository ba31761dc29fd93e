/*
 * Reads and writes animation parameters as JSON and checks them while loading. The list codec
 * loads each element through the single-parameter codec, which hands the default to loadDefault()
 * once the type is known. Errors go to the LoadContext under the scope of the member or index, so
 * one pass can report several. animParamHash() gives each name an int, and the list codec makes
 * sure that no two names in a list share one.
 */
#include "platform/animation/anim_parameter.hpp"

#include <map>

namespace rf {

const char* animParamTypeName(AnimParamType type) {
    const auto i = static_cast<std::size_t>(type);
    // A value outside the enum gives "?" instead of reading past the names.
    return i < EnumNames<AnimParamType>::names.size() ? EnumNames<AnimParamType>::names[i].data() : "?";
}

// 32-bit FNV-1a over the bytes of the name. Unsigned arithmetic wraps on overflow by definition,
// and the result may be negative once cast to int. Case matters, as different bytes are hashed.
int animParamHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

namespace {

// The default written in content, checked against the type.
void loadDefault(AnimParameter& out, const nlohmann::json& j, LoadContext& ctx) {
    LoadContext::Scope s(ctx, "default");
    switch (out.type) {
        case AnimParamType::Float:
            // A whole number such as 2 is accepted for a Float, while 2.0 is refused for an Int
            // because JSON holds it as a floating-point number.
            if (!j.is_number()) return ctx.error(std::string("a Float default is a number, got ") + jsonTypeName(j));
            out.defaultValue = j.get<float>();
            return;
        case AnimParamType::Int:
            if (!j.is_number_integer())
                return ctx.error(std::string("an Int default is a whole number, got ") + jsonTypeName(j));
            out.defaultValue = j.get<int>();
            return;
        case AnimParamType::Bool:
            if (!j.is_boolean()) return ctx.error(std::string("a Bool default is true or false, got ") + jsonTypeName(j));
            out.defaultValue = j.get<bool>();
            return;
        case AnimParamType::Trigger:
            return ctx.error("a Trigger takes no default");
    }
}

}  // namespace

void FieldCodec<AnimParameter>::load(AnimParameter& out, const nlohmann::json& j, LoadContext& ctx) {
    // Starts from a fresh parameter, so nothing from an earlier load remains. Unknown members are
    // reported and loading goes on; a missing name ends it.
    out = AnimParameter{};
    if (!j.is_object()) return ctx.error(std::string("expected a parameter object, got ") + jsonTypeName(j));
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "name" && it.key() != "type" && it.key() != "default") {
            LoadContext::Scope s(ctx, it.key());
            ctx.error("unknown member \"" + it.key() + "\" (a parameter has name, type, default)");
        }
    if (!j.contains("name")) return ctx.error("a parameter needs a \"name\"");
    {
        LoadContext::Scope s(ctx, "name");
        FieldCodec<std::string>::load(out.name, j["name"], ctx);
        if (j["name"].is_string() && out.name.empty()) ctx.error("a parameter name is not empty");
    }
    if (j.contains("type")) {
        LoadContext::Scope s(ctx, "type");
        FieldCodec<AnimParamType>::load(out.type, j["type"], ctx);
    }
    // Must come after the type, which decides what default is allowed. Without a "type" member the
    // type of a fresh AnimParameter applies.
    if (j.contains("default")) loadDefault(out, j["default"], ctx);
}

nlohmann::json FieldCodec<AnimParameter>::save(const AnimParameter& v) {
    nlohmann::json j = {{"name", v.name}, {"type", animParamTypeName(v.type)}};
    // A parameter without a value is saved without "default". valueToJson() returns text, so it is
    // parsed to become a JSON value and not a string.
    if (kindOf(v.defaultValue) != ValueKind::None) j["default"] = nlohmann::json::parse(valueToJson(v.defaultValue));
    return j;
}

void FieldCodec<std::vector<AnimParameter>>::load(std::vector<AnimParameter>& out, const nlohmann::json& j,
                                                  LoadContext& ctx) {
    if (!j.is_array()) return ctx.error(std::string("expected an array, got ") + jsonTypeName(j));
    // Every element keeps its index, even one that fails to load.
    out.assign(j.size(), AnimParameter{});
    std::map<int, std::string> seen;  // hash -> first name
    for (std::size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope s(ctx, i);
        FieldCodec<AnimParameter>::load(out[i], j[i], ctx);
        // Nameless elements are left out of the comparison, so two of them are not reported as
        // duplicates.
        if (out[i].name.empty()) continue;
        const int h = animParamHash(out[i].name);
        auto [it, inserted] = seen.emplace(h, out[i].name);
        if (inserted) continue;
        // The hash is already taken: the same name means a repeated declaration, a different one a
        // collision, which would make the two indistinguishable by hash.
        if (it->second == out[i].name)
            ctx.error("parameter \"" + out[i].name + "\" is declared twice");
        else
            ctx.error("parameter \"" + out[i].name + "\" has the same hash as \"" + it->second + "\"; rename one");
    }
}

nlohmann::json FieldCodec<std::vector<AnimParameter>>::save(const std::vector<AnimParameter>& v) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& p : v) a.push_back(FieldCodec<AnimParameter>::save(p));
    return a;
}

}  // namespace rf
