/*
 * Runs input scripts written in JSON through Input and checks the result frame by frame. fromJson
 * returns a device, or null with the errors in the LoadContext; load does the same from a file and
 * reports to a log. Input takes ownership of a script in addDevice, plays its events at their
 * frames and drops it once finished. Event frames count from when the script was added, so a
 * script plays the same way in each fresh World.
 */
#include <filesystem>
#include <fstream>

#include "input_test_util.hpp"

using namespace rf;
using namespace rf::test;

namespace {

// Fire has no keys, so only events that name the button itself can hold it.
const char* kMapping = R"({"axes": {"Horizontal": {"positive": ["D"], "sensitivity": 100}},
                          "buttons": {"Jump": ["Space"], "Fire": []}})";

// Malformed JSON would throw in parse, so callers pass well-formed text and only faults in the
// script's content reach the context.
std::unique_ptr<ScriptedInput> parse(const std::string& text, LoadContext& ctx) {
    return ScriptedInput::fromJson(nlohmann::json::parse(text), ctx);
}

TEST_F(InputTest, aScriptPlaysItsTimelineFrameByFrame) {
    makeWorld(kMapping);
    LoadContext ctx("script");
    // The frame 2 event is listed before frame 0 on purpose: events play by frame number, not by
    // place in the list. Within one frame the list order counts, as with Space going down and then
    // up in frame 1.
    auto script = parse(R"({"events": [
        {"frame": 2, "button": "Fire", "down": false},
        {"frame": 0, "button": "Fire", "down": true},
        {"frame": 1, "key": "Space", "down": true},
        {"frame": 1, "key": "Space", "down": false},
        {"frame": 3, "axis": "Horizontal", "value": -0.25},
        {"frame": 3, "key": "D", "down": true},
        {"frame": 4, "source": "MouseX", "value": 3},
        {"frame": 4, "pointer": [100, 50]}]})", ctx);
    ASSERT_TRUE(script) << ctx.errors().front();
    input->addDevice(std::move(script));

    struct Seen {
        bool fireDown, fireHeld, fireUp, jumpDown, jumpUp;
        float horizontal;
    };
    // One sample per frame, so the index here matches the frame number in the script.
    std::vector<Seen> seen;
    for (int i = 0; i < 5; ++i) {
        frame();
        seen.push_back({input->getButtonDown("Fire"), input->getButton("Fire"), input->getButtonUp("Fire"),
                        input->getButtonDown("Jump"), input->getButtonUp("Jump"), input->getAxisRaw("Horizontal")});
    }
    EXPECT_TRUE(seen[0].fireDown && seen[0].fireHeld);
    EXPECT_TRUE(seen[1].fireHeld && !seen[1].fireDown);
    EXPECT_TRUE(seen[1].jumpDown && seen[1].jumpUp);  // pressed and released within frame 1
    EXPECT_TRUE(seen[2].fireUp && !seen[2].fireHeld);
    // The axis events belong to frame 3, so nothing may show a frame early.
    EXPECT_FLOAT_EQ(seen[2].horizontal, 0.0f);
    EXPECT_FLOAT_EQ(seen[3].horizontal, 1.0f);  // the key beats the weaker touch value
    EXPECT_EQ(input->pointerPosition(), Vec2(100, 50));
    // The last events are for frame 4, the fifth and final frame stepped, so the script is already
    // gone here.
    EXPECT_EQ(input->deviceCount(), 0u);  // finished scripts are dropped
}

TEST_F(InputTest, theSameScriptGivesTheSameFramesTwice) {
    const std::string text = R"({"events": [{"frame": 1, "button": "Fire", "down": true},
                                            {"frame": 3, "button": "Fire", "down": false}]})";
    std::vector<std::vector<bool>> runs;
    for (int run = 0; run < 2; ++run) {
        // A new World for each run, so no held button or frame count carries over.
        makeWorld(kMapping);
        LoadContext ctx("script");
        world->step(0.1f);  // frames before the script was added do not count
        input->addDevice(parse(text, ctx));
        std::vector<bool> held;
        for (int i = 0; i < 5; ++i) {
            frame();
            held.push_back(input->getButton("Fire"));
        }
        runs.push_back(held);
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Down at frame 1 and up at frame 3 means held in frames 1 and 2 only. Had the extra step
    // above been counted, the pattern would start a frame earlier.
    EXPECT_EQ(runs[0], (std::vector<bool>{false, true, true, false, false}));
}

struct BadScriptCase {
    const char* json;
    const char* path;
};

void PrintTo(const BadScriptCase& c, std::ostream* os) { *os << c.path; }

class BadScriptTable : public ::testing::TestWithParam<BadScriptCase> {};

// A mapping keeps its sound entries, but a single faulty event makes the whole script null. Only
// the first error is checked, as a script may report more than one.
TEST_P(BadScriptTable, refusesTheWholeScriptNamingThePath) {
    LoadContext ctx("s.json");
    EXPECT_EQ(parse(GetParam().json, ctx), nullptr);
    ASSERT_FALSE(ctx.errors().empty());
    // This context has no base path, so the path starts at the root of the script.
    EXPECT_NE(ctx.errors()[0].find(std::string("s.json: ") + GetParam().path), std::string::npos) << ctx.errors()[0];
}

// A fault in one member is reported at that member, even when it is absent, as with the missing
// value. An event that names two inputs is reported as a whole, at "/events/0".
INSTANTIATE_TEST_SUITE_P(
    Cases, BadScriptTable,
    ::testing::Values(BadScriptCase{R"({"events": [{"frame": -1, "button": "Fire", "down": true}]})", "/events/0/frame"},
                      BadScriptCase{R"({"events": [{"frame": 0, "key": "Spacebar", "down": true}]})", "/events/0/key"},
                      BadScriptCase{R"({"events": [{"frame": 0, "axis": "H"}]})", "/events/0/value"},
                      BadScriptCase{R"({"events": [{"frame": 0, "button": "F", "down": 1}]})", "/events/0/down"},
                      BadScriptCase{R"({"events": [{"frame": 0, "button": "F", "axis": "H"}]})", "/events/0"},
                      BadScriptCase{R"({"events": [{"frame": 0, "pointer": [1]}]})", "/events/0/pointer"},
                      BadScriptCase{R"({"events": [{"frame": 0, "button": "F", "down": true, "hold": 2}]})", "/events/0/hold"},
                      BadScriptCase{R"({"evnts": []})", "/"}));

TEST(ScriptedInputFile, loadsWithCommentsAndLogsEachErrorOtherwise) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("rf-input-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is loaded.
    std::ofstream(dir / "good.json") << R"({ // a comment
        "events": [{"frame": 0, "button": "Fire", "down": true}]})";
    // Two separate faults, a frame that is not a number and an event with no input, so two log
    // lines are due.
    std::ofstream(dir / "bad.json") << R"({"events": [{"frame": "x", "button": "Fire", "down": true}, {"frame": 0}]})";
    World world;
    EXPECT_NE(ScriptedInput::load((dir / "good.json").string(), world.log()), nullptr);
    EXPECT_TRUE(world.log().lines().empty());
    EXPECT_EQ(ScriptedInput::load((dir / "bad.json").string(), world.log()), nullptr);
    EXPECT_EQ(world.log().lines().size(), 2u);
    EXPECT_EQ(ScriptedInput::load((dir / "missing.json").string(), world.log()), nullptr);
    // The count is cumulative: two lines from the faulty file and one for the missing file.
    EXPECT_EQ(world.log().lines().size(), 3u);
    // The checks above are all EXPECT, so a failed one still lets the test reach this cleanup.
    fs::remove_all(dir);
}

}  // namespace
