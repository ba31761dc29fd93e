/*
 * Turns the "input" section of the settings into maps of axes and buttons. fromSettings reads and
 * parses the file and hands the section to fromJson, which uses readAxis for each axis and
 * readNames for each button. Errors gather in the LoadContext while reading goes on, so one pass
 * can report several problems, and an axis or button with an error is left out whole while its
 * neighbours stay.
 */
#include "platform/input/input_mapping.hpp"

#include "core/content_library.hpp"
#include "core/log.hpp"
#include "platform/input/input_names.hpp"

namespace rf {

namespace {

// Reads a list of input names; unknown names are errors and left out.
bool readNames(const nlohmann::json& j, LoadContext& ctx, bool allowKeys, bool allowAnalog,
               std::vector<std::string>& out) {
    if (!j.is_array()) {
        ctx.error(std::string("expected an array of input names, got ") + jsonTypeName(j));
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        // The scope puts the element's index into the path of errors reported inside this pass.
        LoadContext::Scope s(ctx, i);
        if (!j[i].is_string()) {
            ctx.error(std::string("expected an input name, got ") + jsonTypeName(j[i]));
            ok = false;
            continue;
        }
        const std::string name = j[i].get<std::string>();
        // The two flags decide which names count: axis key lists take keys only, "sources" takes
        // analog sources only, and buttons take both.
        const bool known = (allowKeys && isKeyName(name)) || (allowAnalog && isAnalogSourceName(name));
        if (!known) {
            ctx.error("unknown " + std::string(allowKeys && allowAnalog ? "input" : allowKeys ? "key" : "analog source") +
                      " \"" + name + "\"");
            ok = false;
            continue;
        }
        out.push_back(name);
    }
    return ok;
}

bool readPositive(const nlohmann::json& j, LoadContext& ctx, float& out) {
    // The type test must come first, since get<float>() throws on a value such as a string. Zero
    // fails too, so neither key speed can be 0.
    if (!j.is_number() || !(j.get<float>() > 0.0f)) {
        ctx.error("expected a number above 0");
        return false;
    }
    out = j.get<float>();
    return true;
}

// Members that are absent keep the AxisMapping defaults. On false, `a` may be partly filled and
// the caller must discard it.
bool readAxis(const nlohmann::json& j, LoadContext& ctx, AxisMapping& a) {
    if (!j.is_object()) {
        ctx.error(std::string("an axis is an object, got ") + jsonTypeName(j));
        return false;
    }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        LoadContext::Scope s(ctx, it.key());
        const std::string& k = it.key();
        const auto& v = it.value();
        // The reader stands before `&& ok` so that it still runs after an earlier failure; the
        // other way round, later members would go unchecked once one was wrong.
        if (k == "positive") ok = readNames(v, ctx, true, false, a.positive) && ok;
        else if (k == "negative") ok = readNames(v, ctx, true, false, a.negative) && ok;
        else if (k == "sources") ok = readNames(v, ctx, false, true, a.sources) && ok;
        else if (k == "sensitivity") ok = readPositive(v, ctx, a.sensitivity) && ok;
        else if (k == "gravity") ok = readPositive(v, ctx, a.gravity) && ok;
        else if (k == "scale") {
            if (v.is_number()) a.scale = v.get<float>();
            else ok = (ctx.error("expected a number"), false);
        } else if (k == "sourceScales") {
            if (!v.is_object()) {
                ok = (ctx.error(std::string("expected an object of source names and numbers, got ") + jsonTypeName(v)), false);
                // Moves on to the axis's next member; ok is already false, so the axis will be
                // dropped.
                continue;
            }
            for (auto e = v.begin(); e != v.end(); ++e) {
                LoadContext::Scope inner(ctx, e.key());
                if (!isAnalogSourceName(e.key())) ok = (ctx.error("\"" + e.key() + "\" is not an analog source"), false);
                else if (!e.value().is_number()) ok = (ctx.error("expected a number"), false);
                else a.sourceScales[e.key()] = e.value().get<float>();
            }
        } else if (k == "dead") {
            if (v.is_number() && v.get<float>() >= 0.0f && v.get<float>() < 1.0f) a.dead = v.get<float>();
            else ok = (ctx.error("expected a number within 0..1 (1 excluded)"), false);
        } else if (k == "snap" || k == "invert") {
            if (v.is_boolean()) (k == "snap" ? a.snap : a.invert) = v.get<bool>();
            else ok = (ctx.error("expected true or false"), false);
        } else {
            ctx.error("unknown member \"" + k + "\"");
            ok = false;
        }
    }
    return ok;
}

}  // namespace

float sourceScaleOf(const AxisMapping& axis, const std::string& source) {
    auto it = axis.sourceScales.find(source);
    // A source's own multiplier replaces scale and is not multiplied with it: with scale 0.1 and
    // sourceScales {"RightStickX": 3}, RightStickX gets 3 and MouseX gets 0.1.
    return it == axis.sourceScales.end() ? axis.scale : it->second;
}

InputMapping InputMapping::fromJson(const nlohmann::json& input, LoadContext& ctx) {
    InputMapping m;
    if (!input.is_object()) {
        ctx.error(std::string("the input settings are an object, got ") + jsonTypeName(input));
        return m;
    }
    for (auto it = input.begin(); it != input.end(); ++it) {
        LoadContext::Scope s(ctx, it.key());
        if (it.key() != "axes" && it.key() != "buttons") {
            ctx.error("unknown member \"" + it.key() + "\" (expected \"axes\" or \"buttons\")");
            continue;
        }
        if (!it.value().is_object()) {
            ctx.error(std::string("expected an object of names, got ") + jsonTypeName(it.value()));
            continue;
        }
        const bool axes = it.key() == "axes";
        for (auto e = it.value().begin(); e != it.value().end(); ++e) {
            LoadContext::Scope inner(ctx, e.key());
            if (e.key().empty()) {
                ctx.error("an input name must not be empty");
                continue;
            }
            if (axes) {
                AxisMapping a;
                // One bad member drops the whole axis, so a half-read mapping with silent defaults
                // is never stored.
                if (readAxis(e.value(), ctx, a)) m.axes[e.key()] = std::move(a);
            } else {
                std::vector<std::string> inputs;
                // An empty list reads as valid, so the button is stored with no device inputs and
                // its name still exists in the mapping.
                if (readNames(e.value(), ctx, true, true, inputs)) m.buttons[e.key()] = std::move(inputs);
            }
        }
    }
    return m;
}

InputMapping InputMapping::fromSettings(const std::string& contentDir, Log& log) {
    const std::string file = "settings.json";
    std::string text;
    // An empty contentDir is tested first, so no path starting at the file system root is tried.
    if (contentDir.empty() || !ContentLibrary::readFile(contentDir + "/" + file, text)) {
        log.write("input: " + file + " not found; no device input is mapped");
        return {};
    }
    std::vector<std::string> errors;
    const nlohmann::json j = ContentLibrary::parseJson(text, file, errors);
    for (const auto& e : errors) log.write("input: " + e);
    if (!j.is_object() || !j.contains("input")) {
        // After a parse error the reason is already in the log, so this line is written only when
        // the file parsed but holds no section.
        if (errors.empty()) log.write("input: " + file + " has no \"input\" section; no device input is mapped");
        return {};
    }
    // Starting the path at "/input" makes errors name their place from the top of the file, not
    // from the section.
    LoadContext ctx(file, "/input");
    InputMapping m = fromJson(j["input"], ctx);
    for (const auto& e : ctx.errors()) log.write("input: " + e);
    return m;
}

// Uses the same reader as loading, so the check and the game accept the same entries; the mapping
// is thrown away and only the errors in ctx remain.
void checkInputSettings(const nlohmann::json& inputSection, LoadContext& ctx) {
    (void)InputMapping::fromJson(inputSection, ctx);
}

}  // namespace rf
