#pragma once
// Settings: the built-in settings (content/settings.json) with the user's file of the same
// shape merged over them. Values are read by dotted path ("app.privacyPolicy").
//
// Merging: objects merge member by member, at every depth; any other user value replaces the
// built-in one, unless its JSON type differs (a number where a string stands, ...): then the
// built-in value stays and one line is logged. Keys only the user file has are added.
//
// Reading: a missing key returns the caller's fallback silently; a key of the wrong type
// returns the fallback and logs one line per key.

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

class Log;

class Settings {
public:
    // `log` receives the one-line reports about files and types.
    explicit Settings(Log& log) : log_(log) {}

    // Reads `builtInPath` ("" for none; one log line when missing or broken: the settings
    // start empty, and a broken one sets builtInError()),
    // then merges `userPath` over it ("" for none; a missing user file is no error, a broken
    // one is ignored with a log line naming the file and JSON path). Replaces whatever was
    // loaded before.
    void load(const std::string& builtInPath, const std::string& userPath);
    // Same from JSON already read (`user` may be null).
    void set(nlohmann::json builtIn, const nlohmann::json& user);

    // $XDG_CONFIG_HOME/routefire/settings.json, or ~/.config/routefire/settings.json when
    // XDG_CONFIG_HOME is unset or relative; "" when no home directory is known.
    static std::string defaultUserPath();

    // The key exists (of any type).
    bool has(std::string_view path) const { return lookup(path) != nullptr; }
    // Typed reads: the value, or `fallback` when missing or of another type.
    std::string getString(std::string_view path, std::string_view fallback = "") const;
    int getInt(std::string_view path, int fallback = 0) const;
    float getFloat(std::string_view path, float fallback = 0.0f) const;
    bool getBool(std::string_view path, bool fallback = false) const;
    // An array of strings; entries that are not strings are skipped with the one log line.
    std::vector<std::string> getStringList(std::string_view path) const;

    // The merged settings.
    const nlohmann::json& json() const { return merged_; }
    // "settings: FILE: /json/path: message" when the built-in file is broken (not valid JSON, a
    // number out of range, too deep, not an object): the program must not start on it. "" when
    // it read well or is missing.
    const std::string& builtInError() const { return builtInError_; }

private:
    const nlohmann::json* lookup(std::string_view path) const;
    void wrongType(std::string_view path, const char* expected) const;
    void merge(nlohmann::json& base, const nlohmann::json& over, const std::string& path);

    Log& log_;
    nlohmann::json merged_ = nlohmann::json::object();
    std::string builtInError_;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace rf
