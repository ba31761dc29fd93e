/*
 * Tests the Settings store: merging a user's file over the built-in one, loading both from disk,
 * typed reads by dotted key, and the default path of the user's file. The merge tests pass parsed
 * JSON straight to set, while the file tests write scratch files and go through load. In both, the
 * test compares the merged JSON and then counts log lines, since silence in the normal cases is
 * part of what is checked. The path test swaps environment variables for each case and restores
 * them afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "app_test_util.hpp"
#include "core/log.hpp"
#include "platform/app/settings.hpp"

namespace rf {
namespace {

using test::ScratchDir;

// Throws on malformed text and accepts no comments, so it suits only valid literals; broken input
// is tested through files instead.
nlohmann::json parse(const char* text) { return nlohmann::json::parse(text); }

int linesWith(const Log& log, std::string_view text) {
    return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(),
                                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

TEST(SettingsMerge, UserFileMergesOverTheBuiltInSettings) {
    struct Case {
        const char* name;
        const char* builtIn;
        const char* user;
        const char* merged;
        int conflicts;  // log lines about kept built-in values
    };
    // Whole and fractional numbers count as one type, so 3 may replace 1.5. In the type-change
    // case a string meets 5, an object meets "flat" and a number meets null, which gives three
    // conflicts; null therefore does not delete a key.
    const std::vector<Case> cases = {
        {"objects merge at every depth", R"({"app": {"a": "x", "b": {"c": 1, "d": 2}}, "audio": {"v": 1}})",
         R"({"app": {"b": {"d": 5, "e": 6}}})", R"({"app": {"a": "x", "b": {"c": 1, "d": 5, "e": 6}}, "audio": {"v": 1}})",
         0},
        {"values and arrays are replaced whole", R"({"list": [1, 2, 3], "name": "a", "on": false})",
         R"({"list": [9], "name": "b", "on": true})", R"({"list": [9], "name": "b", "on": true})", 0},
        {"keys only the user has are added", R"({"app": {}})", R"({"app": {"x": 1}, "extra": [true]})",
         R"({"app": {"x": 1}, "extra": [true]})", 0},
        {"whole and fractional numbers mix", R"({"v": 1.5, "w": 2})", R"({"v": 3, "w": 0.5})", R"({"v": 3, "w": 0.5})",
         0},
        {"a different type keeps the built-in value", R"({"app": {"a": "x", "b": {"c": 1}}, "n": 1})",
         R"({"app": {"a": 5, "b": "flat"}, "n": null})", R"({"app": {"a": "x", "b": {"c": 1}}, "n": 1})", 3},
        {"no user file", R"({"a": 1})", "null", R"({"a": 1})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        Settings s(log);
        s.set(parse(c.builtIn), parse(c.user));
        EXPECT_EQ(s.json(), parse(c.merged));
        EXPECT_EQ(linesWith(log, "the built-in value stays"), c.conflicts);
        // The total equals the conflict count, so a merge logs nothing else.
        EXPECT_EQ(static_cast<int>(log.lines().size()), c.conflicts);
    }
}

TEST(SettingsMerge, ConflictLineNamesTheKey) {
    Log log;
    Settings s(log);
    s.set(parse(R"({"app": {"packageId": "com.a.b"}})"), parse(R"({"app": {"packageId": 7}})"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("app.packageId is int where the built-in is string"), std::string::npos)
        << log.lines()[0];
}

TEST(SettingsFiles, LoadsBuiltInAndUserFilesWithComments) {
    ScratchDir dir;
    dir.write("settings.json", R"({"app": {"privacyPolicy": "https://a.example/p", "packageId": "com.a.b"}})");
    dir.write("user.json", "// mine\n{\"app\": {\"privacyPolicy\": \"https://b.example/p\"}}");
    Log log;
    Settings s(log);
    s.load(dir.file("settings.json"), dir.file("user.json"));
    // The user's file gives only privacyPolicy, so packageId must come through from the built-in
    // file.
    EXPECT_EQ(s.getString("app.privacyPolicy"), "https://b.example/p");
    EXPECT_EQ(s.getString("app.packageId"), "com.a.b");
    EXPECT_TRUE(log.lines().empty());
}

TEST(SettingsFiles, UnreadableFilesFallBackWithOneLine) {
    struct Case {
        const char* name;
        const char* builtIn;  // nullptr: no file
        const char* user;     // nullptr: no file
        const char* logged;   // nullptr: nothing
        const char* merged;
        // The default lets cases that expect no built-in error leave this member out.
        const char* builtInError = "";  // what builtInError() holds
    };
    // The table keeps a pointer into this string, so it must outlive the cases.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    // A file that fails is dropped whole: one number beyond the range of a double, such as 1e400,
    // discards its other keys too, and the other file is used alone. A missing user file is
    // silent, while a missing built-in file logs a line but leaves builtInError empty.
    const std::vector<Case> cases = {
        {"missing user file is normal", R"({"a": 1})", nullptr, nullptr, R"({"a": 1})"},
        {"broken user file is ignored", R"({"a": 1})", R"({"a": 2,)", "syntax error", R"({"a": 1})"},
        {"user file that is no object", R"({"a": 1})", "[1, 2]", "must hold one JSON object", R"({"a": 1})"},
        {"missing built-in file", nullptr, R"({"a": 2})", "cannot be read", R"({"a": 2})"},
        {"broken built-in file", "{{", R"({"a": 2})", "syntax error", R"({"a": 2})", "settings.json: /: syntax error"},
        {"overflowing number in the user file", R"({"a": 1})", R"({"a": {"b": [0, 1e400]}})",
         "user.json: /a/b/1: number out of range", R"({"a": 1})"},
        {"overflowing number in the built-in file", R"({"app": {"x": -1e400}})", R"({"a": 2})",
         "settings.json: /app/x: number out of range", R"({"a": 2})", "settings.json: /app/x: number out of range"},
        {"user file nested too deep", R"({"a": 1})", deep.c_str(),
         "user.json: /0/0/0", R"({"a": 1})"},
        {"built-in file that is no object", "7", nullptr, "must hold one JSON object", "{}",
         "settings.json: /: the file must hold one JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        if (c.builtIn) dir.write("settings.json", c.builtIn);
        if (c.user) dir.write("user.json", c.user);
        Log log;
        Settings s(log);
        s.load(dir.file("settings.json"), dir.file("user.json"));
        EXPECT_EQ(s.json(), parse(c.merged));
        if (c.logged == nullptr) {
            EXPECT_TRUE(log.lines().empty());
        } else {
            // Exactly one line even when several things fall back; ASSERT also protects the
            // lines[0] access below.
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << log.lines()[0];
        }
        if (*c.builtInError == '\0')
            EXPECT_EQ(s.builtInError(), "");
        else
            EXPECT_NE(s.builtInError().find(c.builtInError), std::string::npos) << s.builtInError();
    }
}

TEST(SettingsGetters, TypedReadsWithFallbacks) {
    Log log;
    Settings s(log);
    s.set(parse(R"({"app": {"name": "x", "count": 3, "ratio": 0.5, "on": true, "list": ["a", 1, "b"],
                             "big": 9999999999, "huge": 18446744073709551615, "nested": {"deep": "y"}}})"),
          nullptr);
    EXPECT_EQ(s.getString("app.name"), "x");
    EXPECT_EQ(s.getString("app.nested.deep"), "y");
    EXPECT_EQ(s.getInt("app.count"), 3);
    EXPECT_FLOAT_EQ(s.getFloat("app.ratio"), 0.5f);
    EXPECT_FLOAT_EQ(s.getFloat("app.count"), 3.0f) << "whole numbers read as floats";
    EXPECT_TRUE(s.getBool("app.on"));
    EXPECT_TRUE(s.has("app.nested"));
    // app.name is a string, so a path that goes on below it finds nothing and does not fail.
    EXPECT_FALSE(s.has("app.name.deeper"));
    EXPECT_TRUE(log.lines().empty());

    // Missing keys: the fallback, silently.
    EXPECT_EQ(s.getString("app.none", "dflt"), "dflt");
    EXPECT_EQ(s.getInt("none.at.all", 7), 7);
    EXPECT_TRUE(log.lines().empty());

    // Wrong types: the fallback and one line per key, however often it is read.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.getString("app.count", "dflt"), "dflt");
        EXPECT_EQ(s.getInt("app.ratio", -1), -1);
        // 9999999999 is a whole number but above 2147483647, so it falls back instead of being cut
        // down to fit.
        EXPECT_EQ(s.getInt("app.big", -1), -1);
        // The fallback is 5 rather than -1 because 18446744073709551615 is 2^64 - 1, and a plain
        // narrowing to int would give -1 and hide the mistake.
        EXPECT_EQ(s.getInt("app.huge", 5), 5);
        EXPECT_FALSE(s.getBool("app.name", false));
        EXPECT_FLOAT_EQ(s.getFloat("app.nested", 2.0f), 2.0f);
    }
    // Eighteen reads of six keys leave six lines. The earlier valid reads of app.count do not stop
    // its wrong-type line.
    EXPECT_EQ(log.lines().size(), 6u);
    EXPECT_EQ(linesWith(log, "settings: app.count is int, expected a string"), 1);

    // The number 1 is skipped while the strings keep their order; the second read below adds no
    // further line.
    EXPECT_EQ(s.getStringList("app.list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s.getStringList("app.list").size(), 2u);
    EXPECT_EQ(linesWith(log, "app.list holds entries that are not strings"), 1);
}

// Sets an environment variable for the test's lifetime.
class EnvVar {
public:
    // A null value unsets the variable. The old value is copied into a string because setenv or
    // unsetenv may invalidate the pointer that getenv returned.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    // Restores the earlier value, or unsets the variable if it had none.
    ~EnvVar() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the callers pass literals.
    const char* name_;
    // Empty means the variable was not set, which differs from being set to an empty string.
    std::optional<std::string> old_;
};

TEST(SettingsFiles, DefaultUserPathFollowsXdgConfigHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // A relative XDG_CONFIG_HOME is ignored and the path falls back to .config under HOME; with
    // neither variable set there is no default path.
    for (const Case& c : {Case{"/cfg", "/users/u", "/cfg/routefire/settings.json"},
                          Case{"relative/cfg", "/users/u", "/users/u/.config/routefire/settings.json"},
                          Case{nullptr, "/users/u", "/users/u/.config/routefire/settings.json"},
                          Case{nullptr, nullptr, ""}}) {
        SCOPED_TRACE(c.expected);
        // Both variables are restored at the end of each round, so no case sees the values of the
        // one before.
        EnvVar xdg("XDG_CONFIG_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(Settings::defaultUserPath(), c.expected);
    }
}

}  // namespace
}  // namespace rf
