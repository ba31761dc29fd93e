/*
 * Loads two JSON files, lays the user's values over the built-in ones, and answers typed reads by
 * dotted path from the merged result. load() reads and reports problems, set() merges, and the
 * getters go through lookup(). A missing path gives the fallback silently, while a value of the
 * wrong type also logs a line, once per path until the next set(). Bad files are never fatal: they
 * count as empty.
 */
#include "platform/app/settings.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "core/content_library.hpp"
#include "core/field_codec.hpp"
#include "core/log.hpp"

namespace rf {

namespace {

// Whether two JSON values count as the same kind for merging (all numbers are one kind).
bool sameKind(const nlohmann::json& a, const nlohmann::json& b) {
    // The library stores 5, -1 and 1.5 under three different number types, so comparing type()
    // alone would reject a user's 1.5 over a built-in 5.
    if (a.is_number() && b.is_number()) return true;
    return a.type() == b.type();
}

// Reads and parses one settings file; null when it is missing (`missing` set) or broken
// (`error` set to the line naming the file and JSON path).
nlohmann::json readSettingsFile(const std::string& path, bool& missing, std::string& error) {
    // Both outputs are reset at the start, so a caller reusing them for a second file must act on
    // the first result beforehand.
    missing = false;
    error.clear();
    std::string text;
    if (!ContentLibrary::readFile(path, text)) {
        missing = true;
        return nullptr;
    }
    std::vector<std::string> errors;
    nlohmann::json j = ContentLibrary::parseJson(text, path, errors);
    if (!errors.empty()) {
        error = "settings: " + errors.front();
        return nullptr;
    }
    if (!j.is_object()) {
        error = "settings: " + path + ": /: the file must hold one JSON object";
        return nullptr;
    }
    return j;
}

}  // namespace

std::string Settings::defaultUserPath() {
    namespace fs = std::filesystem;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME is passed over in favour of HOME. If neither is absolute
    // the result is empty, which load() takes as no user file.
    if (xdg != nullptr && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "routefire" / "settings.json").string();
    const char* home = std::getenv("HOME");
    if (home != nullptr && fs::path(home).is_absolute())
        return (fs::path(home) / ".config" / "routefire" / "settings.json").string();
    return "";
}

// Objects merge key by key, while arrays and plain values are replaced whole. Base
// {"a":{"x":1,"y":2}} with {"a":{"y":3},"b":true} gives {"a":{"x":1,"y":3},"b":true}. `path` is
// the dotted prefix for log lines.
void Settings::merge(nlohmann::json& base, const nlohmann::json& over, const std::string& path) {
    for (auto it = over.begin(); it != over.end(); ++it) {
        const std::string key = path.empty() ? it.key() : path + "." + it.key();
        auto at = base.find(it.key());
        if (at == base.end()) {
            base[it.key()] = it.value();
        } else if (!sameKind(*at, it.value())) {
            // A user null over a built-in string also lands here, so null cannot be used to remove
            // a setting.
            log_.write("settings: user value of " + key + " is " + jsonTypeName(it.value()) + " where the built-in is " +
                       jsonTypeName(*at) + "; the built-in value stays");
        } else if (at->is_object()) {
            merge(*at, it.value(), key);
        } else {
            *at = it.value();
        }
    }
}

void Settings::set(nlohmann::json builtIn, const nlohmann::json& user) {
    // New values may be wrong in new ways, so paths reported earlier may be reported again.
    warned_.clear();
    // A null from a missing or broken file becomes an empty object, which merge() and lookup() can
    // work on.
    merged_ = builtIn.is_object() ? std::move(builtIn) : nlohmann::json::object();
    if (user.is_object()) merge(merged_, user, "");
}

void Settings::load(const std::string& builtInPath, const std::string& userPath) {
    bool missing = false;
    std::string error;
    nlohmann::json builtIn;
    builtInError_.clear();
    if (!builtInPath.empty()) builtIn = readSettingsFile(builtInPath, missing, error);
    // The built-in problems must be logged before the user file is read, because that read
    // overwrites `missing` and `error`.
    if (missing) log_.write("settings: " + builtInPath + " cannot be read; built-in settings are empty");
    if (!error.empty()) {
        builtInError_ = error;
        log_.write(error + "; built-in settings are empty");
    }
    nlohmann::json user;
    if (!userPath.empty()) user = readSettingsFile(userPath, missing, error);
    // Without a user path the second read is skipped and `error` may still hold the built-in
    // file's message, hence the path test. A missing user file is normal and goes unlogged.
    if (!userPath.empty() && !error.empty()) log_.write(error + "; the user settings file is ignored");
    set(std::move(builtIn), user);
}

// Takes one key per round: "app.storePage" finds "app", then "storePage" inside it. A key that
// itself contains a dot cannot be reached. The pointer leads into merged_ and must not be kept
// past the next set().
const nlohmann::json* Settings::lookup(std::string_view path) const {
    const nlohmann::json* cur = &merged_;
    while (!path.empty()) {
        const auto dot = path.find('.');
        const std::string key(path.substr(0, dot));
        if (!cur->is_object()) return nullptr;
        auto it = cur->find(key);
        if (it == cur->end()) return nullptr;
        cur = &*it;
        path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
    }
    return cur;
}

// Call this only for a path that lookup() has just found, since the result is dereferenced
// unchecked.
void Settings::wrongType(std::string_view path, const char* expected) const {
    if (!warned_.emplace(path).second) return;
    log_.write("settings: " + std::string(path) + " is " + jsonTypeName(*lookup(path)) + ", expected " + expected +
               "; using the default");
}

std::string Settings::getString(std::string_view path, std::string_view fallback) const {
    const nlohmann::json* j = lookup(path);
    if (j == nullptr) return std::string(fallback);
    if (!j->is_string()) {
        wrongType(path, "a string");
        return std::string(fallback);
    }
    return j->get<std::string>();
}

int Settings::getInt(std::string_view path, int fallback) const {
    const nlohmann::json* j = lookup(path);
    if (j == nullptr) return fallback;
    // jsonInt32 decides what fits; a value it turns down gives the fallback instead of a truncated
    // number.
    const std::optional<int> v = jsonInt32(*j);
    if (!v) {
        wrongType(path, "a whole number within 32 bits");
        return fallback;
    }
    return *v;
}

float Settings::getFloat(std::string_view path, float fallback) const {
    const nlohmann::json* j = lookup(path);
    if (j == nullptr) return fallback;
    const std::optional<float> v = jsonFloat(*j);
    if (!v) {
        wrongType(path, "a number within float range");
        return fallback;
    }
    return *v;
}

bool Settings::getBool(std::string_view path, bool fallback) const {
    const nlohmann::json* j = lookup(path);
    if (j == nullptr) return fallback;
    if (!j->is_boolean()) {
        wrongType(path, "true or false");
        return fallback;
    }
    return j->get<bool>();
}

std::vector<std::string> Settings::getStringList(std::string_view path) const {
    std::vector<std::string> out;
    const nlohmann::json* j = lookup(path);
    if (j == nullptr) return out;
    if (!j->is_array()) {
        wrongType(path, "an array of strings");
        return out;
    }
    // One bad entry does not spoil the list: ["a", 1, "b"] gives "a" and "b". The flag gathers the
    // bad ones into a single line.
    bool bad = false;
    for (const auto& e : *j) {
        if (e.is_string())
            out.push_back(e.get<std::string>());
        else
            bad = true;
    }
    // Shares warned_ with wrongType(), so a path has one line in total, whichever problem came
    // first.
    if (bad && warned_.emplace(path).second)
        log_.write("settings: " + std::string(path) + " holds entries that are not strings; they are skipped");
    return out;
}

}  // namespace rf
