// The fresh-install console script run through the developer console over the mission
// fixtures, as `routefire exec` runs it; its transcript must match the expected one.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/console.hpp"
#include "app/console_commands.hpp"
#include "core/content_library.hpp"
#include "core/world.hpp"
#include "mission_fixture.hpp"
#include "platform/audio/audio.hpp"

namespace {

const std::string kFixtures = ROUTEFIRE_TEST_DIR "/fixtures/missions";

std::string readAll(const std::string& path) {
    std::string text;
    rf::ContentLibrary::readFile(path, text);
    return text;
}

TEST(FreshInstallScript, PrintsTheExpectedTranscript) {
    mission_test::registerGameTypes();

    rf::MemoryPrefsStore prefs;  // an empty store: a fresh install
    rf::WorldOptions options;
    options.contentDir = kFixtures;
    options.prefs = &prefs;
    rf::World world(options);
    rf::installAudio(world, nullptr);
    rf::app::Console console(world);
    rf::app::installConsoleCommands(console);

    std::ifstream script(kFixtures + "/scripts/fresh_install.rfc");
    ASSERT_TRUE(script) << "the script is missing";
    std::ostringstream out, err;
    const int status = rf::app::runConsole(console, script, out, err, rf::app::ConsoleSession{});
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(), readAll(kFixtures + "/scripts/fresh_install.expected"));
}

TEST(FreshInstallScript, TheFixtureContentChecksClean) {
    rf::TypeRegistry& r = mission_test::registerGameTypes();
    rf::ContentLibrary content(kFixtures, r, nullptr);
    EXPECT_EQ(content.checkAll(), std::vector<std::string>{});
}

}  // namespace
