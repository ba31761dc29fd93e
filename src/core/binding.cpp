/*
 * Turns JSON call descriptions into bindings, writes them back and runs them. Loading checks the
 * component type and the method's parameter count up front, while the target and its component are
 * looked up afresh at each invoke, since either may be gone by then. Load errors go to the
 * LoadContext; a failed invoke returns false.
 */
#include "core/binding.hpp"

#include "core/content_library.hpp"
#include "core/method_call.hpp"
#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"

namespace rf {

bool Binding::invoke(World& world, const Value& callerArgument) const {
    SceneObject* obj = target.get();
    auto fail = [&](const std::string& why) {
        world.log().write("binding: " + component + "." + method + ": " + why);
        return false;
    };
    if (obj == nullptr) return fail("the target object is gone");
    const TypeInfo* type = world.types().find(component);
    if (type == nullptr) return fail("unknown component type");
    Component* c = nullptr;
    // The first match in the object's component order wins. One already marked for destruction is
    // passed over, so a later component of the type can still take the call.
    for (auto& comp : obj->components())
        if (comp->typeInfo() && comp->typeInfo()->isA(*type) && !comp->destroyPending()) {
            c = comp.get();
            break;
        }
    if (c == nullptr) return fail(obj->path() + " has no " + component);
    // A caller's value wins over the stored one: a binding holding 5 and invoked with 8 passes 8,
    // and invoked with none passes 5. When both are none the argument list stays empty.
    const Value& given = kindOf(callerArgument) != ValueKind::None ? callerArgument : argument;
    std::vector<Value> args;
    if (kindOf(given) != ValueKind::None) args.push_back(given);
    const CallResult result = callMethodGuarded(*c, method, args, SpareArgument::Drop);
    // Only a call that fits no overload is logged at this point; other failures show just as the
    // false from ok().
    if (result.status == CallStatus::NoFit) return fail(result.error);
    return result.ok();
}

// A failed binding does not stop the ones after it: with three bindings of which the second fails,
// the result is 2.
int SceneEvent::invoke(World& world, const Value& callerArgument) const {
    int ran = 0;
    for (const Binding& b : bindings)
        if (b.invoke(world, callerArgument)) ++ran;
    return ran;
}

void FieldCodec<Binding>::load(Binding& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) return ctx.error(std::string("expected a binding object, got ") + jsonTypeName(j));
    // An unknown member is reported but loading goes on, whereas a missing required member ends it
    // below.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "argument") {
            LoadContext::Scope s(ctx, it.key());
            ctx.error("unknown member \"" + it.key() + "\"");
        }
    for (const char* k : {"target", "component", "method"})
        if (!j.contains(k)) return ctx.error(std::string("a binding needs \"") + k + "\"");
    // Checked against the registry the content is loaded with.
    const TypeRegistry& types = ctx.library() ? ctx.library()->types() : TypeRegistry::global();
    {
        // The scope lives only inside these braces, so later errors are not reported under this
        // member.
        LoadContext::Scope s(ctx, "target");
        FieldCodec<Ref<SceneObject>>::load(out.target, j["target"], ctx);
    }
    {
        LoadContext::Scope s(ctx, "component");
        FieldCodec<std::string>::load(out.component, j["component"], ctx);
        if (types.find(out.component) == nullptr)
            return ctx.error("unknown component type \"" + out.component + "\"");
    }
    {
        LoadContext::Scope s(ctx, "method");
        FieldCodec<std::string>::load(out.method, j["method"], ctx);
    }
    out.argument = Value{};
    if (j.contains("argument")) {
        LoadContext::Scope s(ctx, "argument");
        const auto& a = j["argument"];
        if (a.is_boolean()) out.argument = a.get<bool>();
        else if (a.is_number_integer()) {
            // A value such as 3000000000 does not fit, so it is reported and the argument stays
            // none.
            if (const auto n = jsonInt32(a)) out.argument = *n;
            else ctx.error("integer out of range (whole numbers within 32 bits)");
        } else if (a.is_number()) {
            if (const auto f = jsonFloat(a)) out.argument = *f;
            else ctx.error("float out of range");
        }
        else if (a.is_string()) out.argument = a.get<std::string>();
        else if (!a.is_null()) ctx.error(std::string("an argument is a bool, number or string, got ") + jsonTypeName(a));
    }
    // The overload a call with this argument (or a caller's one) reaches, as invoking picks it.
    if (const TypeInfo* t = types.find(out.component)) {
        LoadContext::Scope s(ctx, "method");
        // Without a stored argument the lookup asks for zero parameters, otherwise for one, which
        // mirrors the call made later.
        const MethodInfo* m = chooseOverload(*t, out.method, kindOf(out.argument) == ValueKind::None ? 0 : 1);
        // An overload of several parameters can never be filled from a binding, so the
        // one-parameter overload is tried instead; a caller such as a slider can supply its value.
        if (m != nullptr && m->params.size() > 1) m = t->findMethod(out.method, 1);
        if (m == nullptr && t->findMethod(out.method) != nullptr)
            return ctx.error("a binding calls methods of at most one argument");
        if (m == nullptr) return ctx.error(out.component + " binds no method \"" + out.method + "\"");
    }
}

nlohmann::json FieldCodec<Binding>::save(const Binding& v) {
    nlohmann::json j = {{"target", FieldCodec<Ref<SceneObject>>::save(v.target)},
                        {"component", v.component},
                        {"method", v.method}};
    // valueToJson yields text, hence the parse. A none argument is left out, and load reads its
    // absence as none again.
    if (kindOf(v.argument) != ValueKind::None) j["argument"] = nlohmann::json::parse(valueToJson(v.argument));
    return j;
}

void FieldCodec<SceneEvent>::load(SceneEvent& out, const nlohmann::json& j, LoadContext& ctx) {
    FieldCodec<std::vector<Binding>>::load(out.bindings, j, ctx);
}

nlohmann::json FieldCodec<SceneEvent>::save(const SceneEvent& v) { return FieldCodec<std::vector<Binding>>::save(v.bindings); }

}  // namespace rf
