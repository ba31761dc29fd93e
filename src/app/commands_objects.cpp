// Object commands: bound methods, fields, lookups and activation.

#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "app/console.hpp"
#include "app/console_commands.hpp"
#include "app/transform_fields.hpp"
#include "core/instantiate.hpp"
#include "core/json_reader.hpp"
#include "core/method_call.hpp"
#include "core/reflection.hpp"
#include "core/value.hpp"
#include "core/world.hpp"

namespace rf::app {

namespace {

// Scripts reach live objects by path here: they call methods, read and write fields, and search or
// switch objects. Components go through reflection (TypeInfo, FieldInfo, MethodInfo), while the
// type name below is compared as text first and leads to the separate TransformField table. Field
// values travel as JSON in both directions, with parseJsonArgument reading the input and
// fieldError reshaping load errors for the user. Handlers resolve the object, then the type, then
// the member, and `fail` ends the command at the first step that does not work out.
constexpr std::string_view kTransform = "Transform";

// The indent of -1 keeps the value on one line, so a `get` gives one line of output, and non-ASCII
// text is left unescaped.
std::string jsonText(const nlohmann::json& j) {
    // Invalid UTF-8 in a string field prints as U+FFFD instead of failing the command.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Read like a content file: a number past any type or nesting past the limit is bad JSON too.
nlohmann::json parseJsonArgument(const CommandCall& call, const std::string& text) {
    std::vector<std::string> errors;
    nlohmann::json j = readJson(text, "", errors);
    // One reported error is enough to reject the text, whatever readJson returned; only the first
    // error is shown.
    if (errors.empty()) return j;
    std::string what = errors.front().substr(2);  // past readJson's "FILE: " with no file
    // "/: syntax error: [json.exception.parse_error.101] syntax error ..." -> "syntax error ...".
    if (const std::string syntax = "/: syntax error: "; what.rfind(syntax, 0) == 0) {
        what = what.substr(syntax.size());
        // Drops the bracketed exception tag only when the text starts with one; the 2 skips the
        // closing bracket and the space.
        if (const auto close = what.find("] "); what.front() == '[' && close != std::string::npos)
            what = what.substr(close + 2);
    }
    call.fail("bad JSON: " + what);
}

// "FIELD: /0/hp: message" (a LoadContext error for file FIELD) as "FIELD/0/hp: message".
std::string fieldError(const std::string& field, const std::string& error) {
    const std::string prefix = field + ": ";
    // An error that does not have the expected shape is passed on unchanged, so no detail is lost.
    if (error.rfind(prefix, 0) != 0) return error;
    const std::string tail = error.substr(prefix.size());
    const auto sep = tail.find(": ");
    if (sep == std::string::npos) return error;
    const std::string path = tail.substr(0, sep);
    // A path of "/" means the value itself: for field hp, "hp: /: not a number" has the tail "/:
    // not a number" and becomes "hp: not a number".
    return field + (path == "/" ? "" : path) + ": " + tail.substr(sep + 2);
}

const FieldInfo& componentField(const CommandCall& call, const Component& c, const std::string& name) {
    const FieldInfo* f = c.typeInfo()->findField(name);
    if (f == nullptr) call.fail(c.typeName() + " has no field \"" + name + "\"");
    return *f;
}

const TransformField& transformField(const CommandCall& call, const std::string& name) {
    const TransformField* f = findTransformField(name);
    if (f == nullptr) call.fail("Transform has no field \"" + name + "\"");
    return *f;
}

void callMethod(CommandCall& call) {
    SceneObject& o = call.object(call.arg(0));
    Component& c = call.component(o, call.type(call.arg(1)));
    const std::string& name = call.arg(2);
    // Cannot wrap below zero, because `call` is registered with at least three arguments.
    const std::size_t given = call.args.size() - 3;
    // The texts are read as the parameters of the overload the call will reach; when nothing
    // fits, the call itself says why.
    const MethodInfo* m = c.typeInfo() ? chooseOverload(*c.typeInfo(), name, given) : nullptr;
    // The chosen overload may still take another number of parameters. Then the arguments go on as
    // plain strings and callMethodGuarded produces the error.
    const bool parse = m != nullptr && m->params.size() == given;
    std::vector<Value> values;
    for (std::size_t i = 0; i < given; ++i) {
        const std::string& text = call.arg(3 + i);
        if (!parse) {
            values.emplace_back(text);
            continue;
        }
        auto v = parseValue(text, m->params[i]);
        // parseValue can yield an infinity or NaN for a float parameter, so those are refused here
        // along with unreadable text.
        if (!v || (m->params[i] == ValueKind::Float && !std::isfinite(std::get<float>(*v))))
            call.fail(m->name + " argument " + std::to_string(i + 1) + " must be " + valueKindName(m->params[i]) +
                      ", got \"" + text + "\"");
        values.push_back(std::move(*v));
    }
    const CallResult result = callMethodGuarded(c, name, values);
    if (!result.ok()) call.fail(result.error);
    // A result of kind None prints nothing, so a script sees output only from methods that return
    // a value.
    if (kindOf(result.value) != ValueKind::None) call.out << valueToJson(result.value) << '\n';
}

void getField(CommandCall& call) {
    SceneObject& o = call.object(call.arg(0));
    // Must come before call.type, since Transform is served by its own table and not as a
    // component type.
    if (call.arg(1) == kTransform) {
        call.out << jsonText(transformField(call, call.arg(2)).get(o.transform())) << '\n';
        return;
    }
    Component& c = call.component(o, call.type(call.arg(1)));
    call.out << jsonText(componentField(call, c, call.arg(2)).save(&c)) << '\n';
}

// Checks everything it can before touching the object: the member must exist and the JSON must
// parse before anything is loaded. A component field is also saved first, so that a failed load
// can be rolled back.
void setField(CommandCall& call) {
    SceneObject& o = call.object(call.arg(0));
    const std::string& name = call.arg(2);
    if (call.arg(1) == kTransform) {
        const TransformField& f = transformField(call, name);
        // A TransformField without a setter can be read but not written; this is reported before
        // the JSON is looked at.
        if (f.set == nullptr) call.fail("Transform." + name + " is read only");
        const nlohmann::json value = parseJsonArgument(call, call.arg(3));
        LoadContext ctx(name);
        f.set(o.transform(), value, ctx);
        if (ctx.failed()) call.fail(fieldError(name, ctx.errors().front()));
        return;
    }
    Component& c = call.component(o, call.type(call.arg(1)));
    const FieldInfo& f = componentField(call, c, name);
    const nlohmann::json value = parseJsonArgument(call, call.arg(3));
    // Has to be taken before the load, which may change part of the field before it reports an
    // error.
    const nlohmann::json before = f.save(&c);
    // References resolve against the live objects' name paths.
    WorldLoadContext ctx(call.world, name);
    f.load(&c, value, ctx);
    if (ctx.failed()) {
        // A half-read list or record must not stay behind.
        WorldLoadContext undo(call.world, name);
        // Uses a fresh context, as the first one already holds the errors that are reported next.
        f.load(&c, before, undo);
        call.fail(fieldError(name, ctx.errors().front()));
    }
}

void findType(CommandCall& call) {
    const bool anyObject = call.arg(0) == kTransform;
    // Stays null for Transform. The dereference in the loop is still not reached then, because
    // `carries` starts out true and the || stops there.
    const TypeInfo* t = anyObject ? nullptr : &call.type(call.arg(0));
    call.world.visitActive([&](SceneObject& o) {
        bool carries = anyObject;
        // Components already marked for destruction do not count. The flag gathers over all
        // components, so an object with two matches is printed once.
        for (const auto& c : o.components())
            carries = carries || (!c->destroyPending() && c->typeInfo() != nullptr && c->typeInfo()->isA(*t));
        if (carries) call.out << o.path() << '\n';
        return true;
    });
}

}  // namespace

void addObjectCommands(Console& console) {
    console.add({"call", "call PATH TYPE METHOD [ARG...]",
                 "calls a bound method; prints its return value as JSON when it has one", 3, Command::kAny, false,
                 callMethod});
    console.add({"get", "get PATH TYPE FIELD", "prints a field as JSON (TYPE Transform: the pose)", 3, 3, false,
                 getField});
    // The `true` makes the last argument the rest of the line, so JSON with spaces arrives whole.
    console.add({"set", "set PATH TYPE FIELD JSON", "sets a field from the JSON on the rest of the line", 4, 4, true,
                 setField});
    console.add({"find", "find TYPE", "prints the paths of the active objects carrying TYPE", 1, 1, false, findType});
    console.add({"active", "active PATH", "prints whether the object is active in the hierarchy", 1, 1, false,
                 [](CommandCall& call) {
                     call.out << (call.object(call.arg(0)).activeInHierarchy() ? "true" : "false") << '\n';
                 }});
    // Sets the object's own flag, while `active` reports the state in the hierarchy, so the two
    // can differ under an inactive parent.
    console.add({"setactive", "setactive PATH true|false", "activates or deactivates the object", 2, 2, false,
                 [](CommandCall& call) {
                     SceneObject& o = call.object(call.arg(0));
                     o.setActive(call.boolArg(1, "the active flag"));
                 }});
}

}  // namespace rf::app
