// routefire sim on the shipped levels as players get them: the bot must get through the hints,
// the cover and the route moves of the real gameplay scene, not only the small test scene.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.hpp"

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome sim(std::vector<std::string> args) {
    args.insert(args.begin(), {"routefire", "sim", "--content", ROUTEFIRE_CONTENT_DIR});
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    std::istringstream in;
    std::ostringstream out, err;
    const int status = rf::app::runCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err);
    return {status, out.str(), err.str()};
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

}  // namespace
