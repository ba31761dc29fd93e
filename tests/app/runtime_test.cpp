// Runtime: the log, prefs store and World one run is built from.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/runtime.hpp"
#include "app_test_util.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"

using namespace rf;
using namespace rf::test;

namespace {

// A file that cannot be opened gives an empty list, so a missing log shows up as a failed
// comparison.
std::vector<std::string> fileLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The data folder is not created here, and the log file lands in it too, beside the prefs. The
// directory must outlive the run that uses these options.
app::RunOptions optionsIn(const TempDir& dir) {
    app::RunOptions o;
    o.contentDir = ROUTEFIRE_CONTENT_DIR;
    o.prefsPath = dir.file("data/prefs.sqlite3");
    return o;
}

TEST(Runtime, PrefsSurviveIntoTheNextRun) {
    TempDir dir;
    {
        // The inner scope ends the first run, so its store is closed before the next run opens the
        // same file.
        app::Runtime run(optionsIn(dir));
        run.world().prefs().setString("PrivacyPolicy", "Set");
    }
    app::Runtime next(optionsIn(dir));
    EXPECT_EQ(next.world().prefs().getString("PrivacyPolicy"), "Set");
    EXPECT_EQ(&next.world().prefs(), &next.prefs());
}

TEST(Runtime, TheLogFileBesideThePrefsGetsEveryLineIncludingTheStoresOwn) {
    TempDir dir;
    // A damaged prefs file makes the store log before the log file is open.
    dir.write("data/prefs.sqlite3", std::string(4096, 'x'));
    {
        app::Runtime run(optionsIn(dir));
        run.log().write("after start");
        // At least two lines: one from the store about the damaged file, and "after start". The
        // first was logged before the file was open, so it has to be carried over into it.
        ASSERT_GE(run.log().lines().size(), 2u);
        const std::vector<std::string> kept(run.log().lines().begin(), run.log().lines().end());
        EXPECT_EQ(fileLines(dir.file("data/routefire.log")), kept);
    }
    app::Runtime again(optionsIn(dir));
    again.log().write("second run");
    // Only the last line is compared, so whatever the second start logs before it does not matter.
    EXPECT_EQ(fileLines(dir.file("data/routefire.log")).back(), "second run");
}

TEST(Runtime, ALargeLogFileIsRotatedAtStart) {
    TempDir dir;
    // 2 << 20 is 2,097,152 bytes. The whole file moves to the .1 name, and the new log holds
    // nothing but the line written here.
    const std::string old(2u << 20, 'o');
    dir.write("data/routefire.log", old);
    app::Runtime run(optionsIn(dir));
    run.log().write("fresh");
    EXPECT_EQ(std::filesystem::file_size(dir.file("data/routefire.log.1")), old.size());
    EXPECT_EQ(fileLines(dir.file("data/routefire.log")), std::vector<std::string>{"fresh"});
}

TEST(Runtime, BrokenBuiltInSettingsStopTheStartAndBrokenUserSettingsAreIgnored) {
    TempDir dir;
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer serves only to tell an unset variable from an empty one, so the end of the test can
    // restore either state.
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = oldConfig ? oldConfig : "";
    ::setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    struct Case {
        const char* name;
        const char* builtIn;
        const char* user;      // nullptr: no user file
        const char* stops;     // nullptr: the run starts
        const char* logged;    // a line the started run logged
    };
    // 1e400 is valid JSON syntax but exceeds the largest double, about 1.8e308. The expected texts
    // include the path to the bad value, with array elements by index, as in /app/n/0.
    const std::vector<Case> cases = {
        {"overflow in the built-in file", R"({"app": {"n": 1e400}})", nullptr, "settings.json: /app/n: number out of range",
         nullptr},
        {"syntax error in the built-in file", R"({"app": )", nullptr, "settings.json: /: syntax error", nullptr},
        {"overflow in the user file", R"({"app": {}})", R"({"app": {"n": [1e400]}})", nullptr,
         "routefire/settings.json: /app/n/0: number out of range"},
        {"user file that is no object", R"({"app": {}})", "[]", nullptr, "the user settings file is ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir content;
        content.write("settings.json", c.builtIn);
        // All cases share this config folder, so a user file left by one case would otherwise be
        // read by the next.
        std::filesystem::remove_all(dir.file("config"));
        if (c.user) dir.write("config/routefire/settings.json", c.user);
        app::RunOptions o = optionsIn(dir);
        o.contentDir = content.path().string();
        if (c.stops) {
            try {
                app::Runtime run(o);
                ADD_FAILURE() << "the run started";
            } catch (const std::runtime_error& e) {
                // The message must give the full path of the built-in file, since the user file
                // has the same name.
                EXPECT_NE(std::string(e.what()).find(content.file("settings.json")), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(c.stops), std::string::npos) << e.what();
            }
        } else {
            app::Runtime run(o);
            EXPECT_TRUE(run.log().contains(c.logged));
        }
    }
    if (oldConfig)
        ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(Runtime, TheWorldGetsTheSeedAndContent) {
    TempDir dir;
    app::RunOptions o = optionsIn(dir);
    o.seed = 1234;
    app::Runtime run(o);
    // An equal first draw also requires that starting the run takes no number from the world's
    // generator. The wide range makes a chance match very unlikely.
    Random same(1234);
    EXPECT_EQ(run.world().random().range(0, 1 << 30), same.range(0, 1 << 30));
    EXPECT_TRUE(run.world().content().sceneExists("Demo"));
    EXPECT_NE(TypeRegistry::global().find("DemoScore"), nullptr);
}

// A bare file name gives a bare log name, and an empty prefs path gives an empty log path.
TEST(Runtime, LogFileSitsBesideThePrefsFile) {
    EXPECT_EQ(app::logFileFor("/data/routefire/prefs.sqlite3"), "/data/routefire/routefire.log");
    EXPECT_EQ(app::logFileFor("prefs.sqlite3"), "routefire.log");
    EXPECT_EQ(app::logFileFor(""), "");
}

// A variable that is set but empty counts as unset, so both fall back to the shipped content.
TEST(Runtime, ContentDefaultsToTheEnvironmentThenTheShippedContent) {
    ::setenv("ROUTEFIRE_CONTENT", "/elsewhere/content", 1);
    EXPECT_EQ(app::defaultContentDir(), "/elsewhere/content");
    ::setenv("ROUTEFIRE_CONTENT", "", 1);
    EXPECT_EQ(app::defaultContentDir(), ROUTEFIRE_CONTENT_DIR);
    ::unsetenv("ROUTEFIRE_CONTENT");
    EXPECT_EQ(app::defaultContentDir(), ROUTEFIRE_CONTENT_DIR);
}

}  // namespace
