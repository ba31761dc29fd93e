// routefire sim end to end, in-process: the bot plays the gameplay scene of SIM_CONTENT (the
// shipped content, with SIM_OVERLAY laid over it when that is set) from the consent gate on.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "support/run_routefire.hpp"
#include "app/sim_runner.hpp"
#include "core/log.hpp"
#include "platform/storage/sqlite_prefs_store.hpp"
#include "sim_content.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

using rf::test::simContent;

namespace {

using rf::test::Outcome;
using rf::test::routefire;

// Puts the subcommand and the shared content folder before the test's own options. simContent()
// builds that folder once per program, so a test that wants to change the content has to work on a
// copy and call routefire itself.
Outcome sim(std::vector<std::string> args) {
    args.insert(args.begin(), {"sim", "--content", simContent()});
    return routefire(std::move(args));
}

// The "outcome" of every JSON line.
std::vector<std::string> outcomes(const std::string& jsonLines) {
    std::vector<std::string> found;
    const std::regex re("\"outcome\":\"([a-z]+)\"");
    for (auto it = std::sregex_iterator(jsonLines.begin(), jsonLines.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

// Gives the number after the first "key": in the text, or -1 when there is none, so a key that is
// not there fails a check such as kills > 0 instead of throwing. The quotes and colon are part of
// the search: "cash" does not match "cash_earned". Of a decimal number only the whole part is
// read, 12.5 as 12.
int jsonInt(const std::string& line, const std::string& key) {
    const std::regex re("\"" + key + "\":(-?[0-9]+)");
    std::smatch m;
    return std::regex_search(line, m, re) ? std::stoi(m[1]) : -1;
}

std::string lastLine(const std::string& text) {
    // For "a\nb\n" the last character that is no newline is at 2, so "a\nb" stays and the second
    // search cuts after index 1, leaving "b". When the text has a single line the search finds
    // nothing, and npos + 1 wraps to 0, which keeps the whole line.
    const std::string trimmed = text.substr(0, text.find_last_not_of('\n') + 1);
    return trimmed.substr(trimmed.find_last_of('\n') + 1);
}

TEST(Sim, ACampaignOfTheFirstLevelsAtFullSkillIsWon) {
    const Outcome r = sim({"--campaign", "--levels", "3", "--seed", "7", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(outcomes(r.out), (std::vector<std::string>{"won", "won", "won"})) << r.out;
    // Each win pays: the cash after a level is above the cash after the one before.
    std::istringstream lines(r.out);
    std::string line;
    // Starting at 0 makes the first level earn something too. The xp of each line must then be
    // above that of the line before, as it is a running total.
    int previousXp = 0;
    while (std::getline(lines, line)) {
        EXPECT_GT(jsonInt(line, "kills"), 0) << line;
        EXPECT_GE(jsonInt(line, "shots"), jsonInt(line, "hits")) << line;
        EXPECT_GT(jsonInt(line, "xp"), previousXp) << line;
        previousXp = jsonInt(line, "xp");
    }
    // Progress goes to the error stream, which keeps the output stream to JSON lines alone.
    EXPECT_NE(r.err.find("level 3 of 3"), std::string::npos) << "progress lines: " << r.err;
}

TEST(Sim, AtZeroSkillTheFirstLevelIsLost) {
    const Outcome r = sim({"--skill", "0", "--json"});
    // A lost level is a result of the simulation, not a failure of the program, so the status is
    // still 0.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(outcomes(r.out), std::vector<std::string>{"lost"}) << r.out;
    EXPECT_EQ(jsonInt(r.out, "shots"), 0) << r.out;
    EXPECT_GE(jsonInt(r.out, "damage"), 100) << r.out;
}

TEST(Sim, OneSeedGivesTheSameOutputTwiceAndAnotherSeedPlaysDifferently) {
    const std::vector<std::string> args{"--campaign", "--levels", "3", "--skill", "0.6"};
    auto withSeed = [&](const char* seed) {
        std::vector<std::string> a = args;
        a.insert(a.end(), {"--seed", seed});
        return sim(a);
    };
    const Outcome first = withSeed("11");
    const Outcome second = withSeed("11");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.out, withSeed("12").out) << "the seed should reach the bot's aim";
}

TEST(Sim, ThePrefsStoreAfterACampaignHoldsWhatTheSummaryPrinted) {
    rf::test::TempDir dir;
    const std::string prefsPath = dir.file("prefs.sqlite3");
    const Outcome r = sim({"--campaign", "--levels", "3", "--json", "--prefs", prefsPath});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string last = lastLine(r.out);
    // The store is opened after the run has returned, so the values come from the file and not
    // from the run's memory. The last line is the one to compare because its cash and xp are
    // totals after the whole campaign.
    rf::Log log;
    rf::SqlitePrefsStore prefs(prefsPath, log);
    EXPECT_EQ(prefs.getInt("TotalCoins"), jsonInt(last, "cash")) << last;
    EXPECT_EQ(prefs.getInt("TotalXP"), jsonInt(last, "xp")) << last;
    // Three levels of the first mission won: its fourth level (index 3) is unlocked.
    EXPECT_EQ(prefs.getInt("Story Mission"), 3);
    // The store was new, so the consent must have been given and saved by the run itself.
    EXPECT_EQ(prefs.getString("PrivacyPolicy"), "Consented");
}

TEST(Sim, ASingleLevelTableHasAHeaderAndOneRow) {
    const Outcome r = sim({"--level", "1", "--seed", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string header, row, extra;
    std::getline(lines, header);
    std::getline(lines, row);
    EXPECT_EQ(header, rf::app::levelTableHeader());
    // rfind with position 0 tries only the start of the text, which makes it a prefix test.
    EXPECT_EQ(row.rfind("Story Mission", 0), 0u) << row;
    EXPECT_NE(row.find(" won "), std::string::npos) << row;
    EXPECT_FALSE(std::getline(lines, extra)) << extra;
}

TEST(Sim, TheBalanceReportHasChartsForEveryFigureAndACsvRowPerSeedAndLevel) {
    rf::test::TempDir dir;
    const std::string report = dir.file("balance.html");
    const Outcome r = sim({"--campaign", "--levels", "2", "--seeds", "3", "--skill", "0.7", "--report", report});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string html = dir.read("balance.html");
    for (const char* title : {"Win rate", "Game time", "Damage taken", "Cash earned"})
        EXPECT_NE(html.find(std::string("<h2>") + title + "</h2>\n<svg"), std::string::npos) << title;
    // "http" also rules out an xmlns attribute on the charts; SVG placed inside an HTML page needs
    // none.
    for (const char* fetch : {"http", "src=", "<link", "<script"})
        EXPECT_EQ(html.find(fetch), std::string::npos) << "the page fetches nothing: " << fetch;
    const std::string csv = dir.read("balance.csv");
    std::istringstream rows(csv);
    std::string row;
    int count = 0;
    std::getline(rows, row);
    EXPECT_EQ(row.rfind("seed,mission,level,", 0), 0u);
    while (std::getline(rows, row)) ++count;
    EXPECT_GE(count, 6) << csv;  // two levels for each of three seeds, more with retries
}

struct BadInput {
    std::vector<std::string> args;
    std::string message;
};

class SimBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(SimBadInput, ExitsOneWithAClearMessageBeforePlaying) {
    const Outcome r = sim(GetParam().args);
    EXPECT_EQ(r.status, 1);
    // An empty output stream shows that no level result was printed before the refusal.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

// The nan case is apart from the other skills: comparisons with NaN are false, so a test for below
// 0 or above 1 would let it pass. Other cases are fine by themselves and refused for their
// combination, such as --campaign with --level.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimBadInput,
    ::testing::Values(
        BadInput{{"--mission", "Moon Base"}, "no mission \"Moon Base\"; the catalogue has \"Story Mission\""},
        BadInput{{"--mission", "Bonus Mission", "--level", "1"}, "mission \"Bonus Mission\" has levels 0 to 0, not 1"},
        BadInput{{"--level", "-1"}, "--level must not be negative"},
        BadInput{{"--skill", "1.5"}, "--skill must be from 0 to 1"},
        BadInput{{"--skill", "-0.1"}, "--skill must be from 0 to 1"},
        BadInput{{"--skill", "nan"}, "--skill must be from 0 to 1"},
        BadInput{{"--seeds", "3"}, "--seeds needs --report FILE.html"},
        BadInput{{"--campaign", "--level", "2"}, "--campaign plays every level in order"},
        BadInput{{"--prefs", "/nonexistent-routefire-folder/prefs.sqlite3"},
                 "--prefs: there is no folder \"/nonexistent-routefire-folder\""}));

TEST(Sim, AContentFolderWithErrorsIsReportedByFileAndPath) {
    rf::test::TempDir dir;
    const fs::path content = dir.path() / "content";
    // A copy is broken here, because the folder from simContent() serves the other tests of the
    // program too.
    fs::copy(simContent(), content, fs::copy_options::recursive);
    dir.write("content/scenes/Broken.scene.json", R"({"objects": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})");
    const Outcome r = routefire({"sim", "--content", content.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("routefire sim: scenes/Broken.scene.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("/objects/0/components/0"), std::string::npos) << r.err;
}

TEST(Sim, ContentWithoutAGameplaySceneIsRefused) {
    rf::test::TempDir dir;
    const fs::path content = dir.path() / "content";
    fs::copy(simContent(), content, fs::copy_options::recursive);
    fs::remove(content / "scenes" / "GamePlay_Final_2.scene.json");
    const Outcome r = routefire({"sim", "--content", content.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "routefire sim: the content has no scene \"GamePlay_Final_2\" (scenes/GamePlay_Final_2.scene.json) to play\n");
}

struct OddPrefs {
    std::string key;
    rf::PrefValue value;
    std::string message;
};

class SimOddPrefs : public ::testing::TestWithParam<OddPrefs> {};

TEST_P(SimOddPrefs, AreRefusedBeforePlayingAndLeftAsTheyWere) {
    rf::test::TempDir dir;
    const std::string prefsPath = dir.file("prefs.sqlite3");
    {
        // The block closes this store before the simulation opens the same file.
        rf::Log log;
        rf::SqlitePrefsStore prefs(prefsPath, log);
        prefs.set(GetParam().key, GetParam().value);
    }
    const Outcome r = sim({"--prefs", prefsPath});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    rf::Log log;
    rf::SqlitePrefsStore prefs(prefsPath, log);
    // The one entry is the test's own. A run that went ahead would have added more,
    // "PrivacyPolicy" among them.
    EXPECT_EQ(prefs.entries().size(), 1u) << "nothing played, nothing written";
}

// Two kinds of bad value: the wrong type, as text for TotalXP or an int for _Equiped, and the
// right type out of range, as 7 for a switch that takes 0 or 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimOddPrefs,
    ::testing::Values(OddPrefs{"TotalCoins", rf::PrefValue{-5}, "\"TotalCoins\" is -5"},
                      OddPrefs{"TotalXP", rf::PrefValue{std::string("lots")}, "\"TotalXP\" holds string"},
                      OddPrefs{"Sensitivity", rf::PrefValue{-1.0f}, "\"Sensitivity\" must be a positive number"},
                      OddPrefs{"music", rf::PrefValue{7}, "\"music\" must be the int 0 or 1"},
                      OddPrefs{"Story Mission", rf::PrefValue{9}, "the progress of \"Story Mission\" is level 9"},
                      OddPrefs{"_Equiped", rf::PrefValue{3}, "\"_Equiped\" holds int"}));

}  // namespace
