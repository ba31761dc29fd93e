// Preferences commands: read and change the World's PrefsStore.

#include <cmath>
#include <ostream>

#include "app/console.hpp"
#include "app/console_commands.hpp"
#include "core/prefs_store.hpp"
#include "core/value.hpp"
#include "core/world.hpp"

namespace rf::app {

namespace {

// "int 5", "float 0.9", "string Set".
std::string typedText(const PrefValue& v) {
    std::string out = prefTypeName(prefTypeOf(v));
    out += ' ';
    // Ends in std::get, which throws for any other alternative, so a new type in PrefValue needs
    // its own branch here.
    if (auto* i = std::get_if<int>(&v)) out += std::to_string(*i);
    else if (auto* f = std::get_if<float>(&v)) out += formatFloat(*f);
    else out += std::get<std::string>(v);
    return out;
}

// The type word alone decides how the text is read: "5" becomes an int, a float or a string, and
// these are three different values to the store. Text for a string is taken as it is.
PrefValue parsePref(const CommandCall& call, const std::string& type, const std::string& text) {
    if (type == "string") return text;
    if (type == "int") {
        auto v = parseValue(text, ValueKind::Int);
        if (!v) call.fail("an int value must be a whole number, got \"" + text + "\"");
        return std::get<int>(*v);
    }
    if (type == "float") {
        auto v = parseValue(text, ValueKind::Float);
        // Infinity and NaN are refused. A NaN would also never equal itself, so the read-back in
        // prefsSet could not confirm it.
        if (!v || !std::isfinite(std::get<float>(*v))) call.fail("a float value must be a finite number, got \"" + text + "\"");
        return std::get<float>(*v);
    }
    call.fail("the type must be int, float or string, got \"" + type + "\"");
}

void prefsGet(CommandCall& call) {
    auto v = call.world.prefs().find(call.arg(0));
    // A missing key is an answer and not a failure. It cannot be mistaken for a stored text, which
    // prints as "string missing".
    call.out << (v ? typedText(*v) : std::string("missing")) << '\n';
}

void prefsSet(CommandCall& call) {
    const std::string& key = call.arg(0);
    // VALUE may be left out, as the command accepts two or three arguments.
    const std::string text = call.args.size() > 2 ? call.arg(2) : "";
    const PrefValue value = parsePref(call, call.arg(1), text);
    PrefsStore& prefs = call.world.prefs();
    // Success is judged by reading the key back. The comparison covers type and value, so an old
    // float 5 does not pass for a new int 5.
    prefs.set(key, value);
    // A store that cannot commit keeps the old value and logs why.
    if (prefs.find(key) != std::optional<PrefValue>(value))
        call.fail("the preferences store refused \"" + key + "\" (see the log)");
}

void prefsDelete(CommandCall& call) {
    PrefsStore& prefs = call.world.prefs();
    prefs.deleteKey(call.arg(0));
    // Only the outcome is checked, so deleting a key that was not there succeeds.
    if (prefs.hasKey(call.arg(0))) call.fail("the preferences store kept \"" + call.arg(0) + "\" (see the log)");
}

void prefsDump(CommandCall& call) {
    for (const PrefEntry& e : call.world.prefs().entries()) call.out << e.key << ' ' << typedText(e.value) << '\n';
}

}  // namespace

// The `true` entries let the last argument run to the end of the line: a key with spaces works for
// get and delete, while in `prefs set` that applies to VALUE.
void addPrefsCommands(Console& console) {
    console.add({"prefs get", "prefs get KEY", "prints TYPE VALUE of the key, or missing", 1, 1, true, prefsGet});
    console.add({"prefs set", "prefs set KEY int|float|string VALUE", "stores the value (the rest of the line)", 2, 3,
                 true, prefsSet});
    console.add({"prefs delete", "prefs delete KEY", "removes the key", 1, 1, true, prefsDelete});
    console.add({"prefs dump", "prefs dump", "prints KEY TYPE VALUE for every key, sorted by key", 0, 0, false,
                 prefsDump});
}

}  // namespace rf::app
