// routefire sim on the shipped levels as players get them: the bot must get through the hints,
// the cover and the route moves of the real gameplay scene, not only the small test scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/command_line.hpp"
#include "support/run_routefire.hpp"
#include "app/sim_runner.hpp"
#include "core/log.hpp"
#include "platform/storage/sqlite_prefs_store.hpp"
#include "support/temp_dir.hpp"

namespace {

using rf::test::Outcome;

Outcome sim(std::vector<std::string> args) {
    args.insert(args.begin(), {"sim", "--content", ROUTEFIRE_CONTENT_DIR});
    return rf::test::routefire(std::move(args));
}

std::vector<std::string> field(const std::string& jsonLines, const std::string& key) {
    std::vector<std::string> found;
    const std::regex re("\"" + key + "\":\"?([a-z0-9]+)");
    for (auto it = std::sregex_iterator(jsonLines.begin(), jsonLines.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

TEST(SimShipped, TheFirstLevelsAreWonAtFullSkill) {
    const Outcome r = sim({"--campaign", "--levels", "3", "--seed", "1", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(field(r.out, "outcome"), (std::vector<std::string>{"won", "won", "won"})) << r.out;
    // Every enemy of each level is down: 8, then 12 and 12.
    EXPECT_EQ(field(r.out, "kills"), (std::vector<std::string>{"8", "12", "12"})) << r.out;
}

TEST(SimShipped, AtZeroSkillTheFirstLevelIsLostWithoutAKill) {
    const Outcome r = sim({"--skill", "0", "--seed", "1", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(field(r.out, "outcome"), std::vector<std::string>{"lost"}) << r.out;
    EXPECT_EQ(field(r.out, "kills"), std::vector<std::string>{"0"}) << r.out;
}

TEST(SimShipped, OneSeedPlaysTheSameTwice) {
    const std::vector<std::string> args{"--campaign", "--levels", "2", "--skill", "0.8", "--seed", "3"};
    const Outcome first = sim(args);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, sim(args).out);
}

// Level 0 at half skill: slow enough that wave 0 outlasts the first, automatic move, so the
// "move on" hint holds the game at wave 1.
rf::app::SimRun playFirstLevel(const std::string& content, const std::string& prefs) {
    rf::app::SimOptions o;
    o.contentDir = content;
    o.prefsPath = prefs;
    o.levelTimeLimit = 120.0;
    o.skill = 0.5f;
    o.progress = false;
    return rf::app::playSim(o, 1, nullptr);
}

TEST(SimShipped, TheBotClosesTheMoveHintAndGoesOn) {
    rf::test::TempDir dir;
    const std::string prefsPath = dir.file("prefs.sqlite3");
    const rf::app::SimRun run = playFirstLevel(ROUTEFIRE_CONTENT_DIR, prefsPath);
    ASSERT_TRUE(run.error.empty()) << run.error;
    ASSERT_EQ(run.results.size(), 1u);
    EXPECT_EQ(run.results[0].outcome, "won");
    rf::Log log;
    rf::SqlitePrefsStore prefs(prefsPath, log);
    EXPECT_TRUE(prefs.hasKey("TutorialPanel_MoveForward")) << "the hint never showed; the case is not tested";
}

// Hints that hold the game with no button to close them stop game time for good; the level
// must still end, as a timeout counted in frames.
TEST(SimShipped, AHintThatCannotBeClosedEndsTheLevelAsATimeout) {
    namespace fs = std::filesystem;
    rf::test::TempDir dir;
    const fs::path content = dir.path() / "content";
    fs::copy(ROUTEFIRE_CONTENT_DIR, content, fs::copy_options::recursive);
    const fs::path scenePath = content / "scenes" / "GamePlay_Final_2.scene.json";
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(scenePath), nullptr, true, true);
    int removed = 0;
    for (auto& object : scene["objects"]) {
        if (object.value("name", "") != "TutorialCanvas") continue;
        for (auto& panel : object["children"][0]["children"]) {
            // The panel's button is its one child with children (its label).
            auto& children = panel["children"];
            const auto before = children.size();
            children.erase(std::remove_if(children.begin(), children.end(),
                                          [](const nlohmann::json& c) { return c.contains("children"); }),
                           children.end());
            removed += static_cast<int>(before - children.size());
        }
    }
    ASSERT_GT(removed, 0) << "the shipped scene has no hint panels with buttons";
    std::ofstream(scenePath) << scene.dump(1);

    const rf::app::SimRun run = playFirstLevel(content.string(), dir.file("prefs.sqlite3"));
    ASSERT_TRUE(run.error.empty()) << run.error;
    ASSERT_EQ(run.results.size(), 1u);
    EXPECT_EQ(run.results[0].outcome, "timeout");
    // Time stood still from the hint on, well short of the game-time limit.
    EXPECT_LT(run.results[0].gameSeconds, 120.0);
    EXPECT_GT(run.results[0].kills, 0);
}

}  // namespace
