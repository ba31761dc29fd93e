// The range scene and its console tour, run through the developer console as `routefire exec`
// runs it: the player walks, turns, fires and the targets' hit counts change.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/console.hpp"
#include "app/console_commands.hpp"
#include "app/runtime.hpp"
#include "core/content_library.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"
#include "platform/ai/ai.hpp"
#include "platform/fps/fps.hpp"

namespace rf::test {
namespace {

void registerTypes() {
    app::registerAppTypes(TypeRegistry::global());
    registerFpsTypes(TypeRegistry::global());
    registerAiTypes(TypeRegistry::global());
}

// What the script printed after each "==" line.
std::vector<std::vector<std::string>> sections(const std::string& out) {
    std::vector<std::vector<std::string>> s;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("==", 0) == 0) s.emplace_back();
        else if (!s.empty()) s.back().push_back(line);
    }
    return s;
}

TEST(FpsRange, TheSceneAndItsPrefabsLoadCleanly) {
    registerTypes();
    ContentLibrary content(ROUTEFIRE_CONTENT_DIR, TypeRegistry::global(), nullptr);
    std::vector<std::string> errors;
    EXPECT_NE(content.parseScene("FpsRange", errors), nullptr);
    for (const char* prefab : {"Fps/Player", "Fps/Target", "Fps/Barrel", "Fps/Grenade", "Fps/Bullet"})
        EXPECT_NE(content.prefab(prefab, errors), nullptr) << prefab;
    EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST(FpsRange, TheConsoleTourWalksTurnsFiresAndCountsHits) {
    registerTypes();
    Log log;
    MemoryPrefsStore prefs;
    WorldOptions options;
    options.contentDir = ROUTEFIRE_CONTENT_DIR;
    options.log = &log;
    options.prefs = &prefs;
    World world(options);
    app::installServices(world, app::RunOptions{});
    installFps(world);
    app::Console console(world);
    app::installConsoleCommands(console);

    std::ifstream script(ROUTEFIRE_TEST_DIR "/platform/fps/range.rfc");
    ASSERT_TRUE(script) << "the script is missing";
    std::ostringstream out, err;
    EXPECT_EQ(app::runConsole(console, script, out, err, app::ConsoleSession{}), 0) << err.str();
    EXPECT_EQ(err.str(), "");

    const auto s = sections(out.str());
    ASSERT_EQ(s.size(), 5u) << out.str();
    EXPECT_EQ(s[0], std::vector<std::string>{"0"});

    ASSERT_EQ(s[1].size(), 1u);
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(s[1][0].c_str(), "[%f,%f,%f]", &x, &y, &z), 3) << s[1][0];
    EXPECT_NEAR(x, 0.0f, 0.01f);
    EXPECT_NEAR(y, 0.0f, 0.05f);
    EXPECT_GT(z, 3.0f);
    EXPECT_LT(z, 4.5f);

    // Half a second of automatic fire at 10 rounds a second: five rounds, every one a hit.
    ASSERT_EQ(s[2].size(), 2u);
    EXPECT_EQ(s[2][0], "5");
    EXPECT_EQ(s[2][1], "25");

    ASSERT_EQ(s[3].size(), 2u);
    EXPECT_GT(std::stof(s[3][0]), 25.0f);
    EXPECT_GT(std::stoi(s[3][1]), 0) << "the right target was hit";

    // The reload moves the rounds fired (5 + the second burst) from the reserve of 120.
    ASSERT_EQ(s[4].size(), 2u);
    EXPECT_EQ(s[4][0], "30");
    const int fired = 5 + std::stoi(s[3][1]);
    EXPECT_EQ(std::stoi(s[4][1]), 120 - fired);
}

}  // namespace
}  // namespace rf::test
