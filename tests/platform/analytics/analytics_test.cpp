/*
 * Tests the analytics log, which appends each event as a line of JSON to a file beside the
 * preferences. Events go through an Analytics object into a temporary directory and are read back
 * with readLines(), or from the file system where permissions and links matter. When the file
 * cannot be written, events wait in memory in their order and go out ahead of the next event that
 * succeeds. Sequence numbers continue from the complete lines already in the file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "core/world.hpp"
#include "platform/analytics/analytics.hpp"
#include "support/temp_dir.hpp"

namespace rf {
namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    int logged(const std::string& part) {
        int n = 0;
        for (const std::string& l : world.log().lines()) n += l.find(part) != std::string::npos;
        return n;
    }
    test::TempDir dir;
    World world;
};

TEST_F(AnalyticsTest, EachEventIsOneJsonObjectOnItsOwnLine) {
    Analytics a(world, dir.file("analytics.jsonl"));
    // The quotes in the name must be escaped, or the line would not parse when it is read back.
    a.screenVisit("Main \"Menu\"");
    // Moves the clock between the first event and the rest, so their times must read 0.0 and 0.5.
    world.step(0.5f);
    a.levelComplete(2);
    a.levelFail(0);
    a.customEvent("Shop", {{"item", "MediKit"}});
    a.customEvent("Quit");
    const auto lines = a.readLines();
    ASSERT_EQ(lines.size(), 5u);
    const std::vector<nlohmann::json> want{
        {{"event", "screenVisit"}, {"screen", "Main \"Menu\""}},
        {{"event", "levelComplete"}, {"level", 2}},
        {{"event", "levelFail"}, {"level", 0}},
        {{"event", "custom"}, {"name", "Shop"}, {"params", {{"item", "MediKit"}}}},
        {{"event", "custom"}, {"name", "Quit"}, {"params", nlohmann::json::object()}},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        nlohmann::json j = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(j["seq"], i + 1);
        EXPECT_EQ(j["time"].get<double>(), i == 0 ? 0.0 : 0.5) << lines[i];
        // The sequence number and time are checked above. Removing them lets the rest be compared
        // whole, so an extra member would fail the test too.
        j.erase("seq");
        j.erase("time");
        EXPECT_EQ(j, want[i]) << lines[i];
    }
    EXPECT_EQ(a.readLines(2).size(), 2u);
    // A limit takes lines from the end: a limit of 1 gives the fifth event, Quit, and not the
    // first.
    EXPECT_EQ(nlohmann::json::parse(a.readLines(1)[0])["name"], "Quit");
}

TEST_F(AnalyticsTest, TheFileIsPrivateEvenWhenItExistedWithWiderPermissions) {
    const std::string path = dir.file("analytics.jsonl");
    std::ofstream(path) << "";
    ::chmod(path.c_str(), 0644);
    Analytics a(world, path);
    a.levelComplete(1);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type. The existing 0644 must have been
    // narrowed to owner read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AnalyticsTest, AppendsToWhatAnEarlierRunWroteAndSkipsATornLastLine) {
    const std::string path = dir.file("analytics.jsonl");
    std::ofstream(path) << "{\"seq\":1}\n{\"seq\":2,\"ev";  // an old run cut off mid-line by another writer
    Analytics a(world, path);
    EXPECT_EQ(a.readLines().size(), 1u) << "a line without its end is not an event";
    // Ends the fragment, which now counts as a line of its own although it is not valid JSON. The
    // new event is therefore the third line, and only that one is parsed.
    std::ofstream(path, std::ios::app) << "\n";
    a.levelFail(3);
    const auto lines = a.readLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(lines[2])["event"], "levelFail");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["seq"], 2) << "numbered on from the one complete line";
}

TEST_F(AnalyticsTest, ASymlinkIsNotFollowedAndEventsWaitUntilTheFileCanBeWritten) {
    const std::string target = dir.file("elsewhere");
    std::ofstream(target) << "";
    const std::string path = dir.file("analytics.jsonl");
    std::filesystem::create_symlink(target, path);
    Analytics a(world, path);
    a.levelComplete(0);
    a.levelComplete(1);
    EXPECT_EQ(std::filesystem::file_size(target), 0u) << "nothing written through the link";
    EXPECT_EQ(a.waiting(), 2u);
    EXPECT_EQ(logged("analytics: cannot write"), 1) << "one line while it stays broken";
    // Removes the link and not its target. The next event then creates a regular file and takes
    // the two waiting ones with it, giving levels 0, 1 and 2 in order.
    std::filesystem::remove(path);
    a.levelFail(2);
    EXPECT_EQ(a.waiting(), 0u);
    const auto lines = a.readLines();
    ASSERT_EQ(lines.size(), 3u) << "the waiting events went out first, in order";
    EXPECT_EQ(nlohmann::json::parse(lines[0])["level"], 0);
    EXPECT_EQ(nlohmann::json::parse(lines[2])["event"], "levelFail");
}

TEST_F(AnalyticsTest, AnUnwritableDirectoryLosesNothingFromTheRunsRecord) {
    Analytics a(world, dir.file("missing/dir/analytics.jsonl"));
    a.screenVisit("MainMenu");
    EXPECT_EQ(a.sent().size(), 1u);
    // The missing directories are not created. The event stays both in the run's record and in the
    // queue, and reading the absent file gives an empty list.
    EXPECT_EQ(a.waiting(), 1u);
    EXPECT_EQ(logged("analytics: cannot write"), 1);
    EXPECT_TRUE(a.readLines().empty());
}

TEST(AnalyticsPath, LiesBesideThePreferencesFile) {
    EXPECT_EQ(Analytics::pathBeside("/data/routefire/prefs.sqlite3"), "/data/routefire/analytics.jsonl");
    // A path without a directory part gives the bare file name, with no slash in front.
    EXPECT_EQ(Analytics::pathBeside("prefs.sqlite3"), "analytics.jsonl");
}

}  // namespace
}  // namespace rf
