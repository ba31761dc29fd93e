#pragma once
// AnimParameter: one parameter an animation controller declares in content.
//
//   "parameters": [{"name": "Forwards", "type": "Float", "default": 0},
//                  {"name": "Crouching", "type": "Bool"},
//                  {"name": "Reloading", "type": "Trigger"}]
//
// "default" is optional and must fit the type (a number for Float, a whole number for Int,
// true/false for Bool); triggers take none. Names must be unique and non-empty, and no two
// names may share a hash; content checks report every breach with its JSON path.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/field_codec.hpp"
#include "core/value.hpp"

namespace rf {

// What a parameter holds; a Trigger is a one-frame signal.
enum class AnimParamType { Float, Bool, Int, Trigger };

// Content names of the types.
template <>
struct EnumNames<AnimParamType> {
    static constexpr std::array names{std::string_view("Float"), std::string_view("Bool"), std::string_view("Int"),
                                      std::string_view("Trigger")};
};

// "Float", "Bool", "Int", "Trigger".
const char* animParamTypeName(AnimParamType type);

// One declared parameter.
struct AnimParameter {
    std::string name;                           // unique within the controller
    AnimParamType type = AnimParamType::Float;  // content default: Float
    Value defaultValue;  // none (0 / false) or a value of the parameter's type
};

// Stable 32-bit FNV-1a hash of a parameter name, the same on every run and machine.
int animParamHash(std::string_view name);

// Reads and writes one parameter object.
template <>
struct FieldCodec<AnimParameter> {
    static void load(AnimParameter& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json save(const AnimParameter& v);
};

// The list also checks that names are unique and their hashes distinct.
template <>
struct FieldCodec<std::vector<AnimParameter>> {
    static void load(std::vector<AnimParameter>& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json save(const std::vector<AnimParameter>& v);
};

}  // namespace rf
