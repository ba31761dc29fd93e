// The console's widget, input and physics commands against the shipped sample scenes.

#include <gtest/gtest.h>

#include <sstream>

#include "app/console.hpp"
#include "app/console_commands.hpp"
#include "app/runtime.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"
#include "platform/input/input.hpp"

using namespace rf;

namespace {

// Drives a World built over the shipped content directory by console lines and checks the printed
// text or the service behind it. SetUp registers the types, creates the World with the fixture's
// log and prefs, installs the services, and then binds a Console to that World and gives it its
// commands. run returns either the output or the error text as one string, so a step can expect
// both kinds of result. Steps within a test share one World, so each sees the state the earlier
// ones left.
class PlatformCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::registerAppTypes(TypeRegistry::global());
        WorldOptions options;
        options.contentDir = ROUTEFIRE_CONTENT_DIR;
        options.log = &log;
        options.prefs = &prefs;
        world = std::make_unique<World>(options);
        app::installServices(*world, app::RunOptions{});
        console = std::make_unique<app::Console>(*world);
        app::installConsoleCommands(*console);
    }
    // Runs a line; returns what it printed, or "error: ..." when it failed.
    std::string run(const std::string& line) {
        std::ostringstream out, err;
        // The line number is fixed at 1, which is why expected errors here begin with "error: 1:".
        if (!console->execute(line, 1, out, err)) return err.str();
        return out.str();
    }

    // Members are destroyed in reverse order, so the console goes before the World it refers to,
    // and the World before the log and prefs its options point at.
    Log log;
    MemoryPrefsStore prefs;
    std::unique_ptr<World> world;
    std::unique_ptr<app::Console> console;
};

struct Step {
    const char* line;
    const char* output;  // what the line prints; "error: 1: ..." prefixes are matched as a start
};

// run is a protected member of the fixture, which a free function cannot call; each test body
// passes it wrapped in a lambda.
void expectSteps(PlatformCommandsTest& t, std::function<std::string(const std::string&)> run,
                 const std::vector<Step>& steps) {
    (void)t;
    for (const Step& s : steps) {
        const std::string got = run(s.line);
        EXPECT_EQ(got.substr(0, std::string(s.output).size()), s.output) << s.line << " printed: " << got;
    }
}

}  // namespace

TEST_F(PlatformCommandsTest, TapTextAndSliderActAsAPlayerWould) {
    // The slider stops at the end of its range: asking for 99 leaves the text at 10. The count is
    // read again after the refused taps to show that they did not reach the button.
    expectSteps(*this, [this](const std::string& l) { return run(l); },
                {{"load WidgetSample", ""},
                 {"text /Canvas/CountText", "Count: 0\n"},
                 {"tap /Canvas/IncrementButton", ""},
                 {"tap /Canvas/IncrementButton", ""},
                 {"text /Canvas/CountText", "Count: 2\n"},
                 {"slider /Canvas/VolumeSlider 8", ""},
                 {"text /Canvas/ValueText", "Value: 8\n"},
                 {"slider /Canvas/VolumeSlider 99", ""},
                 {"text /Canvas/ValueText", "Value: 10\n"},
                 {"tap /Canvas/LockedPanel/LockedButton", "error: 1: "},
                 {"setactive /Canvas/IncrementButton false", ""},
                 {"tap /Canvas/IncrementButton", "error: 1: "},
                 {"text /Canvas/CountText", "Count: 2\n"},
                 {"tap /Canvas/Nowhere", "error: 1: "},
                 {"text /Canvas", "error: 1: "},
                 {"slider /Canvas/VolumeSlider fast", "error: 1: "}});
}

TEST_F(PlatformCommandsTest, AxisAndButtonDriveTheVirtualInput) {
    ASSERT_EQ(run("load WidgetSample"), "");
    Input& input = *world->service<Input>();
    EXPECT_EQ(run("axis Horizontal 0.5"), "");
    EXPECT_EQ(run("button Fire down"), "");
    // The button checks follow a frame each time because the down and up edges belong to single
    // frames: getButtonDown holds after this frame and is false after the next, while getButton
    // stays true until the release.
    EXPECT_EQ(run("frames 1"), "");
    EXPECT_FLOAT_EQ(input.getAxisRaw("Horizontal"), 0.5f);
    EXPECT_TRUE(input.getButton("Fire"));
    EXPECT_TRUE(input.getButtonDown("Fire"));
    EXPECT_EQ(run("frames 1"), "");
    EXPECT_TRUE(input.getButton("Fire"));
    EXPECT_FALSE(input.getButtonDown("Fire")) << "pressed on one frame only";
    EXPECT_EQ(run("button Fire up"), "");
    EXPECT_EQ(run("frames 1"), "");
    EXPECT_TRUE(input.getButtonUp("Fire"));
    EXPECT_FALSE(input.getButton("Fire"));
    // Nine characters cover just "error: 1:", so the wording of the message is left open.
    EXPECT_EQ(run("button Fire sideways").substr(0, 9), "error: 1:");
}

TEST_F(PlatformCommandsTest, RaycastPrintsTheFirstHitOrNone) {
    // The numbers are origin, direction and an optional layer mask, where 4194304 is 1 << 22 and 1
    // selects layer 0. From z = -5 along +z a distance of 4.5 puts the first face at z = -0.5. A
    // miss prints "none" and counts as success, while a zero direction or a mask that is no number
    // is an error.
    expectSteps(*this, [this](const std::string& l) { return run(l); },
                {{"load PhysicsSample", ""},
                 {"raycast 8 1 -5 0 0 1", "/EnemyVolume 4.5\n"},
                 {"raycast 8 1 -5 0 0 1 4194304", "/EnemyVolume 4.5\n"},  // layer 22 only
                 {"raycast 8 1 -5 0 0 1 1", "none\n"},                    // default layer only
                 {"raycast 0 10 0 0 -1 0", "/Ground 10\n"},
                 {"raycast 0 10 0 0 1 0", "none\n"},
                 {"raycast 0 10 0 0 0 0", "error: 1: "},
                 {"raycast 0 10 0 0 -1 0 lots", "error: 1: "}});
}

TEST_F(PlatformCommandsTest, NavpathPrintsCornersAndLengthAroundTheWall) {
    ASSERT_EQ(run("load NavSample"), "");
    // The wall (2 x 12 m at x = 0) stands between the ends: the way goes round it, longer than 16 m.
    const std::string out = run("navpath -8 0 0 8 0 0");
    std::istringstream in(out);
    int corners = 0;
    float length = 0.0f;
    // The output is a corner count and then a length. "none" would fail to read as an int and stop
    // the test here.
    ASSERT_TRUE(in >> corners >> length) << out;
    // Three corners mean at least one bend between the two ends. The straight distance is 16 m, so
    // the lower bound rules out a line through the wall and the upper one an overlong detour.
    EXPECT_GE(corners, 3);
    EXPECT_GT(length, 16.5f);
    EXPECT_LT(length, 30.0f);
    // A straight way in the open has just its two ends.
    EXPECT_EQ(run("navpath -8 0 10 8 0 10").substr(0, 2), "2 ");
    // Having no path is a normal result, unlike the next line, which gives five numbers where six
    // are needed.
    EXPECT_EQ(run("navpath 100 0 100 120 0 120"), "none\n");
    EXPECT_EQ(run("navpath 0 0 0 1 1").substr(0, 9), "error: 1:");
}
