/*
 * Drives the shipped WidgetSample scene through the path-based widget commands and through taps at
 * screen points, and checks what they leave in labels, results and the log. The fixture loads the
 * scene afresh for each test, so a count starts at 0 and no test depends on another. Refused
 * commands run as a table of cases through one test body.
 */
#include "widgets_test_util.hpp"

using namespace rf;
using namespace rf::test;

namespace {

// The shipped sample scene, driven the way the console drives it.
struct WidgetSample : WidgetsTest {
    // Replaces the base SetUp without calling it, so it has to register the types itself before a
    // scene that uses them is loaded. The name is checked after one step, which gives the load a
    // frame to take effect.
    void SetUp() override {
        registerWidgetTestTypes();
        makeWorld(1280, 720, ROUTEFIRE_CONTENT_DIR);
        ASSERT_TRUE(world->loadScene("WidgetSample"));
        world->step(1.0f / 60);
        ASSERT_EQ(world->sceneName(), "WidgetSample");
    }
    std::string text(const char* path) { return uiReadText(*world, path).text; }
};

TEST_F(WidgetSample, parsesWithoutErrors) {
    std::vector<std::string> errors;
    EXPECT_NE(world->content().parseScene("WidgetSample", errors), nullptr);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

TEST_F(WidgetSample, tappingTheButtonCountsIntoTheLabel) {
    EXPECT_EQ(text("/Canvas/CountText"), "Count: 0");
    EXPECT_TRUE(uiTapButton(*world, "/Canvas/IncrementButton").ok);
    EXPECT_TRUE(uiTapButton(*world, "/Canvas/IncrementButton").ok);
    EXPECT_EQ(text("/Canvas/CountText"), "Count: 2");

    // The same button reached through the screen: its centre is 100 units above the middle.
    const UiHit h = ui->tap({640, 460});
    EXPECT_EQ(h.handler->name(), "IncrementButton");
    EXPECT_EQ(text("/Canvas/CountText"), "Count: 3");
}

TEST_F(WidgetSample, movingTheSliderRoundsAndShowsTheValue) {
    // 7.4 is rounded before it is stored: the reply and the label both say 7, and the fill ends at
    // 0.7 of the track, not 0.74.
    const UiCommandResult r = uiMoveSlider(*world, "/Canvas/VolumeSlider", 7.4f);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "7");
    EXPECT_EQ(text("/Canvas/ValueText"), "Value: 7");
    auto* fill = world->find("/Canvas/VolumeSlider/Fill")->getComponent<RectTransform>();
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.7f);
}

struct FailureCase {
    const char* what;
    const char* path;
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup when it prints a case, so it must stay in the
// namespace of FailureCase.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what << " " << c.path; }

class WidgetSampleFailures : public WidgetSample, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WidgetSampleFailures, reportAndLogOneLine) {
    const FailureCase& c = GetParam();
    // Drains what loading the scene logged, so that the count below covers the one command alone.
    newLogLines();
    UiCommandResult r;
    const std::string what = c.what;
    // Any word other than "tap" or "read" moves the slider.
    if (what == "tap") r = uiTapButton(*world, c.path);
    else if (what == "read") r = uiReadText(*world, c.path);
    else r = uiMoveSlider(*world, c.path, 3.0f);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, c.reason);
    const auto lines = newLogLines();
    // Fatal on a mismatch, because the next line indexes the first entry.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.path), std::string::npos);
    EXPECT_EQ(text("/Canvas/CountText"), "Count: 0");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WidgetSampleFailures,
    ::testing::Values(FailureCase{"tap", "/Canvas/LockedPanel/LockedButton", "the button is not interactable"},
                      FailureCase{"tap", "/Canvas/Nope", "no such object"},
                      FailureCase{"tap", "/Canvas/CountText", "the object has no Button"},
                      FailureCase{"read", "/Canvas/IncrementButton", "the object has no Text"},
                      FailureCase{"slide", "/Canvas/IncrementButton", "the object has no Slider"}));

TEST_F(WidgetSample, inactiveWidgetsAreRefusedButTheirTextCanBeRead) {
    world->find("/Canvas/IncrementButton")->setActive(false);
    world->find("/Canvas/VolumeSlider")->setActive(false);
    EXPECT_EQ(uiTapButton(*world, "/Canvas/IncrementButton").message, "the button is inactive");
    EXPECT_EQ(uiMoveSlider(*world, "/Canvas/VolumeSlider", 2.0f).message, "the slider is inactive");
    // The label is a child of the button just switched off, so this reads text that is inactive
    // through its parent.
    EXPECT_EQ(uiReadText(*world, "/Canvas/IncrementButton/Label").text, "+1");
}

TEST_F(WidgetSample, theLockedButtonCatchesTapsWithoutCounting) {
    const UiHit h = ui->tap({640, 140});  // LockedPanel sits 220 units below the middle
    EXPECT_EQ(h.target->name(), "LockedButton");
    // The tap lands on the locked button as its target, yet no button is reported as pressed.
    EXPECT_EQ(h.button.get(), nullptr);
    EXPECT_EQ(text("/Canvas/CountText"), "Count: 0");
}

}  // namespace
