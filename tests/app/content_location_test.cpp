// Content lookup: beside the program, a moved install, the configured prefix, the source tree.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/content_location.hpp"
#include "support/temp_dir.hpp"

using namespace rf;
namespace fs = std::filesystem;

namespace {

void makeContent(const fs::path& dir) {
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json") << "{}";
}

struct LookupCase {
    const char* name;
    bool beside;      // <exe dir>/content holds settings.json
    bool share;       // <exe dir>/../share/routefire/content does
    bool emptyBeside; // <exe dir>/content exists but holds no settings.json
    const char* expected;  // relative to the temp dir; "" for the source tree
};

class ContentLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ContentLookup, PicksTheFirstPlaceHoldingContent) {
    const LookupCase& c = GetParam();
    test::TempDir tmp;
    const fs::path exe = tmp.path() / "bin" / "routefire";
    fs::create_directories(exe.parent_path());
    if (c.beside) makeContent(tmp.path() / "bin" / "content");
    if (c.emptyBeside) fs::create_directories(tmp.path() / "bin" / "content");
    if (c.share) makeContent(tmp.path() / "share" / "routefire" / "content");

    const std::string found = app::locateContent(exe);
    if (*c.expected == '\0') {
        // Nothing beside the program: the configured prefix or the source tree, never the temp dir.
        EXPECT_EQ(found.rfind(tmp.path().string(), 0), std::string::npos) << found;
        EXPECT_TRUE(fs::is_regular_file(fs::path(found) / "settings.json")) << found;
    } else {
        EXPECT_EQ(fs::path(found), tmp.path() / c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Places, ContentLookup,
    ::testing::Values(
        LookupCase{"BesideWins", true, true, false, "bin/content"},
        LookupCase{"MovedInstall", false, true, false, "share/routefire/content"},
        LookupCase{"FolderWithoutSettingsIsSkipped", false, true, true, "share/routefire/content"},
        LookupCase{"NothingInstalled", false, false, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentLookup, CandidatesEndInTheSourceTree) {
    const auto places = app::contentCandidates("/opt/game/bin/routefire");
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[0], fs::path("/opt/game/bin/content"));
    EXPECT_EQ(places[1], fs::path("/opt/game/share/routefire/content"));
    EXPECT_EQ(fs::path(places[3]), fs::path(ROUTEFIRE_CONTENT_DIR));
    // Without a known executable only the fixed places remain.
    EXPECT_EQ(app::contentCandidates("").size(), 2u);
}

TEST(ContentLookup, CurrentExecutableIsThisTestProgram) {
    EXPECT_EQ(app::currentExecutable().filename(), "app_tests");
}

}  // namespace
