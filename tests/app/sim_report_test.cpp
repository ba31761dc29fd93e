// The balance report's figures from known results: win rate over seeds (the last attempt
// counts), means, the CSV rows and the escaping of names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sim_report.hpp"
#include "support/temp_dir.hpp"

namespace {

// Builds one attempt by hand. Kills, shots, hits and xp are not set and stay at LevelResult's
// defaults, which the CSV rows below show as 0. Cash is given before and after, since the report
// works out the earned sum from the two.
rf::app::LevelResult result(const std::string& mission, int level, int attempt, const char* outcome, double seconds,
                            float damage, int cashBefore, int cash) {
    rf::app::LevelResult r;
    r.mission = mission;
    r.level = level;
    r.attempt = attempt;
    r.outcome = outcome;
    r.gameSeconds = seconds;
    r.damageTaken = damage;
    r.cashBefore = cashBefore;
    r.cash = cash;
    return r;
}

TEST(SimReport, CountsTheLastAttemptPerSeedAndAveragesOverTheSeedsThatPlayed) {
    rf::test::TempDir dir;
    // Seed 1 loses level 1 and then wins it; seed 2 never gets past level 0. Level 1 therefore has
    // averages from one seed but a win rate out of two.
    const std::vector<rf::app::SeedRun> runs{
        {1, {result("A<B", 0, 1, "won", 10.0, 20.0f, 0, 500), result("A<B", 1, 1, "lost", 30.0, 100.0f, 500, 600),
             result("A<B", 1, 2, "won", 20.0, 40.0f, 600, 1300)}},
        {2, {result("A<B", 0, 1, "lost", 50.0, 100.0f, 0, 100), result("A<B", 0, 2, "lost", 70.0, 100.0f, 100, 200),
             result("A<B", 0, 3, "lost", 90.0, 100.0f, 200, 300)}}};
    std::string error;
    ASSERT_TRUE(rf::app::writeBalanceReport(dir.file("r.html"), runs, error)) << error;
    const std::string html = dir.read("r.html");
    // Level 0: seed 1 won, seed 2 lost its last try -> 50%, seconds (10 + 90) / 2, damage 60,
    // cash earned (500 + 100) / 2. Level 1: reached by one seed of two, won -> 50%.
    EXPECT_NE(html.find("<td>A&lt;B 0</td><td>2</td><td>50%</td><td>50.0</td><td>60.0</td><td>300</td>"),
              std::string::npos)
        << html;
    // The lost first attempt adds nothing: the sum earned is 1300 - 600 = 700, from the last
    // attempt alone.
    EXPECT_NE(html.find("<td>A&lt;B 1</td><td>1</td><td>50%</td><td>20.0</td><td>40.0</td><td>700</td>"),
              std::string::npos)
        << html;
    EXPECT_EQ(html.find("A<B"), std::string::npos) << "names are escaped";
    const std::string csv = dir.read("r.csv");
    // Unlike the table, the CSV keeps every attempt, retries included, and leaves the name
    // unescaped. The last column is cash minus cashBefore, so seed 1's retry gives 700.
    EXPECT_EQ(csv,
              "seed,mission,level,attempt,outcome,seconds,kills,shots,hits,damage,cash,xp,cash_earned\n"
              "1,A<B,0,1,won,10.00,0,0,0,20,500,0,500\n"
              "1,A<B,1,1,lost,30.00,0,0,0,100,600,0,100\n"
              "1,A<B,1,2,won,20.00,0,0,0,40,1300,0,700\n"
              "2,A<B,0,1,lost,50.00,0,0,0,100,100,0,100\n"
              "2,A<B,0,2,lost,70.00,0,0,0,100,200,0,100\n"
              "2,A<B,0,3,lost,90.00,0,0,0,100,300,0,100\n");
}

TEST(SimReport, TheCsvGoesBesideTheReportAndAFolderThatIsMissingIsAnError) {
    EXPECT_EQ(rf::app::csvPathFor("out/balance.html"), "out/balance.csv");
    // With no extension to replace, .csv is simply added.
    EXPECT_EQ(rf::app::csvPathFor("balance"), "balance.csv");
    std::string error;
    // No runs are needed: the path alone must make the call fail.
    EXPECT_FALSE(rf::app::writeBalanceReport("/nonexistent-routefire-folder/r.html", {}, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
