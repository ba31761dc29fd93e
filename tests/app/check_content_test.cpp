// check-content over fixture directories: one line per error, naming the file and JSON path.

#include <gtest/gtest.h>

#include "app/check_content.hpp"
#include "app_test_util.hpp"

using namespace rf::test;

namespace {

// Runs checkContent over fixture directories and compares the error strings it returns with what
// each directory should yield. A sound directory gives an empty vector, a faulty one gives its
// errors in a fixed order, and a path that is no content directory gives a single error.
TEST(CheckContent, SoundContentHasNoErrors) {
    EXPECT_EQ(rf::app::checkContent(fixtureDir("content-good")), std::vector<std::string>{});
}

TEST(CheckContent, ReportsEachFaultOnceWithFileAndJsonPath) {
    struct Expected {
        const char* where;    // "file: /json/path: " or "script: line N: "
        const char* message;  // contained in the rest of the line
    };
    // Rows are compared by index, so this is also the order checkContent must return: resources,
    // then scenes by file name, then scripts by line.
    const Expected expected[] = {
        {"resources/Broken.prefab.json: /: ", "syntax error"},
        {"scenes/Dangling.scene.json: /objects/0/components/0/fields/target: ", "dangling reference \"/Nowhere\""},
        {"scenes/Escape.scene.json: /objects/1/prefab: ", "resource path \"../../outside\" leaves the content directory"},
        {"scenes/UnknownField.scene.json: /objects/0/children/0/components/0/fields/speed: ",
         "unknown field \"speed\" of Blinker"},
        {"scenes/UnknownType.scene.json: /objects/0/components/0/type: ", "unknown component type \"Nope\""},
        {"scenes/WrongType.scene.json: /objects/0/components/1/fields/interval: ", "expected float, got string"},
        {"scripts/bad.rfc: line 2: ", "unknown command \"lod\""},
        {"scripts/bad.rfc: line 3: ", "usage: frames N"},
    };
    const auto errors = rf::app::checkContent(fixtureDir("content-bad"));
    // The size is asserted before the loop because i indexes both lists; a ninth error would read
    // past the eight rows.
    ASSERT_EQ(errors.size(), std::size(expected)) << ::testing::PrintToString(errors);
    for (std::size_t i = 0; i < errors.size(); ++i) {
        // rfind from position 0 can match only at the very start, so 0 means the line begins with
        // the location.
        EXPECT_EQ(errors[i].rfind(expected[i].where, 0), 0u) << errors[i];
        EXPECT_NE(errors[i].find(expected[i].message), std::string::npos) << errors[i];
    }
}

TEST(CheckContent, TheShippedDemoChecksClean) {
    for (const auto& e : rf::app::checkContent(ROUTEFIRE_CONTENT_DIR)) {
        // Errors that name other files under the content directory do not fail this test.
        EXPECT_EQ(e.find("Demo.scene.json"), std::string::npos) << e;
        EXPECT_EQ(e.find("scripts/demo.rfc"), std::string::npos) << e;
    }
}

TEST(CheckContent, AMissingDirectoryIsOneError) {
    const auto errors = rf::app::checkContent(fixtureDir("no-such-dir"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("not a content directory"), std::string::npos) << errors[0];
}

}  // namespace
