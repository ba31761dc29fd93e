// The routefire command line, run in-process: subcommands, flags and exit codes.

#include <gtest/gtest.h>

#include <sstream>

#include "app/check_content.hpp"
#include "app/command_line.hpp"
#include "support/run_routefire.hpp"
#include "app_test_util.hpp"
#include "probe.hpp"

using namespace rf::test;

namespace {

// Calls routefire in-process with an argument list, and in places with standard input text, then
// checks the status, out and err of the Outcome. The fixture registers the Probe types before each
// test, and runFlags points content and preferences at fixture and scratch paths. exec writes a
// script into the scratch directory and builds the arguments that run it. The cases pin the exit
// codes: 0 for success, 1 for a failing line or faulty content, 2 for a bad command line.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override { registerProbeTypes(); }
    // Flags that keep a run inside the fixtures and the scratch directory.
    std::vector<std::string> runFlags() const {
        return {"--content", fixtureDir("console"), "--prefs", dir.file("prefs.sqlite3")};
    }
    // The script has the same file name on each call, so run one argument list before building the
    // next.
    std::vector<std::string> exec(const std::string& script, std::vector<std::string> extra = {}) const {
        std::vector<std::string> args{"exec", dir.write("script.rfc", script)};
        for (auto& f : runFlags()) args.push_back(f);
        for (auto& f : extra) args.push_back(f);
        return args;
    }
    // GoogleTest builds a new fixture object for each test, so calls within one test share this
    // directory and its prefs file, while separate tests do not.
    TempDir dir;
};

TEST_F(CommandLine, VersionPrintsTheVersion) {
    const Outcome r = routefire({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "routefire " ROUTEFIRE_VERSION "\n");
}

TEST_F(CommandLine, UsageErrorsExitWithTwo) {
    // The empty row is routefire with no subcommand. The last row shows that a missing content
    // directory exits with 2, not with the 1 that faulty content gives.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"exec"},
        {"exec", "/no/such/script.rfc"},
        {"console", "--frame-time", "abc"},
        {"console", "--seed", "-1"},
        {"console", "--content", "/no/such/dir"},
        {"console", "--no-such-flag"},
        {"check-content", "--content", "/no/such/dir"},
    };
    for (const auto& args : cases) {
        const Outcome r = routefire(args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_FALSE(r.err.empty()) << ::testing::PrintToString(args);
        EXPECT_EQ(r.out, "") << ::testing::PrintToString(args);
    }
}

TEST_F(CommandLine, ANonPositiveFrameTimeIsAUsageError) {
    // "inf" reads as a number but is refused like zero and negatives. The empty output shows that
    // the script's echo did not run.
    for (const char* ft : {"0", "-0.5", "inf"}) {
        const Outcome r = routefire(exec("echo never\n", {"--frame-time", ft}));
        EXPECT_EQ(r.status, 2) << ft;
        EXPECT_EQ(r.out, "") << ft;
        EXPECT_EQ(r.err, "routefire: --frame-time must be a positive number of seconds\n") << ft;
    }
}

// Bad play flags are refused before any window opens.
TEST_F(CommandLine, PlayRefusesBadFlagsBeforeOpeningAWindow) {
    struct Case {
        std::vector<std::string> args;
        std::string inError;
    };
    // The size rows cover a missing height, an empty height, a width of 63, a height of 16385 and
    // a third number.
    const std::vector<Case> cases{
        {{"play", "--size", "800"}, "--size takes WIDTHxHEIGHT"},
        {{"play", "--size", "800x"}, "--size takes WIDTHxHEIGHT"},
        {{"play", "--size", "63x400"}, "--size takes WIDTHxHEIGHT"},
        {{"play", "--size", "400x16385"}, "--size takes WIDTHxHEIGHT"},
        {{"play", "--size", "640x480x2"}, "--size takes WIDTHxHEIGHT"},
        {{"play", "--content", dir.file("nowhere")}, "--content"},
        {{"play", "--script", dir.file("missing.rfc")}, "--script"},
        {{"play", "--seed", "-1"}, "--seed"},
    };
    for (const Case& c : cases) {
        const Outcome r = routefire(c.args);
        EXPECT_EQ(r.status, 2) << c.args.back();
        EXPECT_EQ(r.out, "") << c.args.back();
        EXPECT_NE(r.err.find(c.inError), std::string::npos) << c.args.back() << ": " << r.err;
    }
}

TEST_F(CommandLine, ExecRunsTheScriptAndExitsZero) {
    // load and prefs set print nothing on success, so the output holds just the two get results.
    const Outcome r = routefire(exec("load Arena\nget /Hub Probe count\nprefs set K int 4\nprefs get K\n"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "3\nint 4\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(CommandLine, ExecStopsAtTheFailingLineAndExitsOne) {
    const Outcome r = routefire(exec("load Arena\n\nget /Hub Probe nope\necho never\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "error: 3: Probe has no field \"nope\"\n");
}

TEST_F(CommandLine, ConsoleReadsStandardInputAndGoesOnAfterErrors) {
    std::vector<std::string> args{"console"};
    for (auto& f : runFlags()) args.push_back(f);
    const Outcome r = routefire(args, "load Arena\nbogus\nscene\n");
    // One failed line makes the final status 1, even though the scene command after it succeeded.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Arena\n");
    EXPECT_EQ(r.err, "error: 2: unknown command \"bogus\"\n");
    // quit ends the session before "bogus" is read, so nothing has failed.
    EXPECT_EQ(routefire(args, "scene\nquit\nbogus\n").status, 0);
}

TEST_F(CommandLine, FrameTimeSetsTheLengthOfEveryFrame) {
    // One second at 0.25 s a frame is four frames, and the sum is exact in binary. No scene is
    // loaded, so the extra frame that load runs does not enter the total.
    const Outcome r = routefire(exec("wait 1\ntime\n", {"--frame-time", "0.25"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "game=1 real=1 scale=1\n");
}

TEST_F(CommandLine, PrefsPersistInTheGivenFile) {
    // The two runs share nothing but the prefs file, so the second can find the value only there.
    ASSERT_EQ(routefire(exec("prefs set Kept string yes\n")).status, 0);
    const Outcome r = routefire(exec("prefs get Kept\n"));
    EXPECT_EQ(r.out, "string yes\n");
}

TEST_F(CommandLine, CheckContentPrintsOneLinePerErrorAndExitsOne) {
    const Outcome good = routefire({"check-content", "--content", fixtureDir("content-good")});
    EXPECT_EQ(good.status, 0) << good.out;
    EXPECT_EQ(good.out, "");
    const Outcome bad = routefire({"check-content", "--content", fixtureDir("content-bad")});
    EXPECT_EQ(bad.status, 1);
    std::string expected;
    // Taking the expected lines from checkContent checks only how the command prints them: one per
    // line on standard output, with the count on standard error.
    for (const auto& e : rf::app::checkContent(fixtureDir("content-bad"))) expected += e + "\n";
    EXPECT_EQ(bad.out, expected);
    EXPECT_NE(bad.err.find("8 errors"), std::string::npos) << bad.err;
}

}  // namespace
