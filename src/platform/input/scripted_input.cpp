/*
 * Reads a timeline of input changes from JSON and plays it back one frame per pump. load reads and
 * parses the file, fromJson checks the outer shape and readEvent checks each event; the last two
 * collect errors in a shared LoadContext, so one run can report many. Events are sorted once in
 * the constructor, which lets pump walk them with a single cursor and never look back.
 */
#include "platform/input/scripted_input.hpp"

#include <algorithm>

#include "core/content_library.hpp"
#include "core/log.hpp"
#include "platform/input/input_names.hpp"

namespace rf {

namespace {

using Kind = ScriptedInput::Event::Kind;

struct KindName {
    const char* member;
    Kind kind;
};
// Read twice by readEvent, to pick the kind and to recognise members; a new kind also needs a case
// in its branches and in pump.
constexpr KindName kKinds[] = {{"button", Kind::Button}, {"axis", Kind::Axis}, {"key", Kind::Key},
                               {"source", Kind::Source}, {"pointer", Kind::Pointer}};

bool readEvent(const nlohmann::json& j, LoadContext& ctx, ScriptedInput::Event& e) {
    if (!j.is_object()) return ctx.error(std::string("an event is an object, got ") + jsonTypeName(j)), false;
    // Compared at the end, so errors left by earlier events don't make this one fail, while its
    // own are still reported together.
    const std::size_t before = ctx.errors().size();
    int kinds = 0;
    for (const auto& k : kKinds)
        if (j.contains(k.member)) {
            e.kind = k.kind;
            ++kinds;
        }
    // Zero would leave no kind to apply and two would be ambiguous. Past this point the chosen
    // member surely exists, which the const j[...] lookups below rely on.
    if (kinds != 1) return ctx.error("an event names exactly one of button, axis, key, source, pointer"), false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& m = it.key();
        const bool known = m == "frame" || m == "down" || m == "value" ||
                           std::any_of(std::begin(kKinds), std::end(kKinds), [&](const KindName& k) { return m == k.member; });
        if (!known) {
            LoadContext::Scope s(ctx, m);
            ctx.error("unknown member \"" + m + "\"");
        }
    }
    {
        LoadContext::Scope s(ctx, "frame");
        // A negative number such as -1 and a fraction such as 2.5 both fail the unsigned test.
        if (!j.contains("frame") || !j["frame"].is_number_unsigned()) ctx.error("expected a frame number (0 or more)");
        else e.frame = j["frame"].get<std::uint64_t>();
    }
    const bool pressLike = e.kind == Kind::Button || e.kind == Kind::Key;
    const bool valueLike = e.kind == Kind::Axis || e.kind == Kind::Source;
    if (e.kind == Kind::Pointer) {
        LoadContext::Scope s(ctx, "pointer");
        FieldCodec<Vec2>::load(e.point, j["pointer"], ctx);
    } else {
        const char* member = pressLike ? (e.kind == Kind::Button ? "button" : "key") : (e.kind == Kind::Axis ? "axis" : "source");
        LoadContext::Scope s(ctx, member);
        if (!j[member].is_string() || j[member].get<std::string>().empty()) {
            ctx.error("expected a name");
        } else {
            e.name = j[member].get<std::string>();
            if (e.kind == Kind::Key && !isKeyName(e.name)) ctx.error("unknown key \"" + e.name + "\"");
            if (e.kind == Kind::Source && !isAnalogSourceName(e.name)) ctx.error("unknown analog source \"" + e.name + "\"");
        }
    }
    if (pressLike) {
        LoadContext::Scope s(ctx, "down");
        if (!j.contains("down") || !j["down"].is_boolean()) ctx.error("expected \"down\": true or false");
        else e.down = j["down"].get<bool>();
    }
    if (valueLike) {
        LoadContext::Scope s(ctx, "value");
        if (!j.contains("value") || !j["value"].is_number()) ctx.error("expected a number \"value\"");
        else e.value = j["value"].get<float>();
    }
    // A member that the kind doesn't use is an error rather than ignored, so an axis event with
    // "down" is refused.
    if (!pressLike && j.contains("down")) ctx.error("\"down\" belongs to button and key events");
    if (!valueLike && j.contains("value")) ctx.error("\"value\" belongs to axis and source events");
    return ctx.errors().size() == before;
}

}  // namespace

ScriptedInput::ScriptedInput(std::vector<Event> events) : events_(std::move(events)) {
    // pump stops at the first event that lies ahead, so an unsorted list would hold back events
    // behind a later one.
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
}

std::unique_ptr<ScriptedInput> ScriptedInput::fromJson(const nlohmann::json& script, LoadContext& ctx) {
    if (!script.is_object() || !script.contains("events")) {
        ctx.error("a script is an object with an \"events\" array");
        return nullptr;
    }
    for (auto it = script.begin(); it != script.end(); ++it)
        if (it.key() != "events") {
            LoadContext::Scope s(ctx, it.key());
            ctx.error("unknown member \"" + it.key() + "\"");
        }
    LoadContext::Scope s(ctx, "events");
    const auto& list = script["events"];
    if (!list.is_array()) {
        ctx.error(std::string("expected an array, got ") + jsonTypeName(list));
        return nullptr;
    }
    std::vector<Event> events;
    for (std::size_t i = 0; i < list.size(); ++i) {
        LoadContext::Scope item(ctx, i);
        Event e;
        if (readEvent(list[i], ctx, e)) events.push_back(std::move(e));
    }
    // Checked after the loop so that every event is examined before one error refuses the whole
    // script.
    if (ctx.failed()) return nullptr;
    return std::make_unique<ScriptedInput>(std::move(events));
}

std::unique_ptr<ScriptedInput> ScriptedInput::load(const std::string& path, Log& log) {
    std::string text;
    if (!ContentLibrary::readFile(path, text)) {
        log.write("input: cannot read the input script " + path);
        return nullptr;
    }
    std::vector<std::string> errors;
    const nlohmann::json j = ContentLibrary::parseJson(text, path, errors);
    LoadContext ctx(path);
    // After a failed parse there is no useful value to check, so fromJson is skipped and only the
    // parse errors are logged.
    std::unique_ptr<ScriptedInput> script = errors.empty() ? fromJson(j, ctx) : nullptr;
    for (const auto& e : errors) log.write("input: " + e);
    for (const auto& e : ctx.errors()) log.write("input: " + e);
    return script;
}

void ScriptedInput::pump(InputSource& into) {
    // With events at frames 0, 2 and 2, the first pump applies one, the second none and the third
    // both, after which finished() is true. An empty script is finished from the start.
    while (next_ < events_.size() && events_[next_].frame <= frame_) {
        const Event& e = events_[next_++];
        switch (e.kind) {
            case Kind::Button: into.setVirtualButton(e.name, e.down); break;
            case Kind::Axis: into.setVirtualAxis(e.name, e.value); break;
            case Kind::Key: into.setKeyState(e.name, e.down); break;
            case Kind::Source: into.setAxisValue(e.name, e.value); break;
            case Kind::Pointer: into.setPointerPosition(e.point); break;
        }
    }
    ++frame_;
}

}  // namespace rf
