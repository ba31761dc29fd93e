#pragma once
// Binding: a call set up in content, as buttons, sliders and waypoint events use them:
// an object, one of its component types, a bound method and an optional argument.
//
//   {"target": {"ref": "/Canvas/MainMenu"}, "component": "MainMenu", "method": "OpenPanel",
//    "argument": "Store"}
//
// SceneEvent is an ordered list of bindings invoked together.

#include <string>
#include <vector>

#include "core/field_codec.hpp"
#include "core/ref.hpp"
#include "core/value.hpp"

namespace rf {

class SceneObject;
class World;

struct Binding {
    Ref<SceneObject> target;
    std::string component;
    std::string method;
    Value argument;  // none, or the one argument passed
    // The argument given by the caller (a slider's value) replaces `argument` when set.

    // Calls the method; a missing target, component or method logs one line and returns false.
    bool invoke(World& world, const Value& callerArgument = Value{}) const;
};

struct SceneEvent {
    std::vector<Binding> bindings;
    // Invokes every binding in order; returns how many ran.
    int invoke(World& world, const Value& callerArgument = Value{}) const;
    bool empty() const { return bindings.empty(); }
};

template <>
struct FieldCodec<Binding> {
    static void load(Binding& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json save(const Binding& v);
};

template <>
struct FieldCodec<SceneEvent> {
    static void load(SceneEvent& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json save(const SceneEvent& v);
};

}  // namespace rf
