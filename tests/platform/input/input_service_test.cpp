/*
 * Drives Input through a World: each test feeds keys, analog sources or virtual controls, steps a
 * frame, then reads buttons and axes by name. Fed values take effect when the next frame starts,
 * so the order feed, step, read matters; only the pointer can be read back at once. Every test
 * calls makeWorld first, because the input pointer is null until then.
 */
#include <limits>

#include "input_test_util.hpp"

using namespace rf;
using namespace rf::test;

namespace {

// Look and Turn share their sources and scale, so they differ only in the inversion and in the
// stick's own scale. Spare is mapped but has no inputs, which must not be treated as an unknown
// name.
const char* kMapping = R"({
  "axes": {
    "Horizontal": {"positive": ["D"], "negative": ["A"], "sources": ["LeftStickX"], "dead": 0.2,
                   "sensitivity": 3, "gravity": 5, "snap": true},
    "Look": {"sources": ["MouseX", "RightStickX"], "scale": 0.5, "invert": true},
    "Turn": {"sources": ["MouseX", "RightStickX"], "scale": 0.5, "sourceScales": {"RightStickX": 3}}
  },
  "buttons": {"Jump": ["Space", "GamepadA"], "Fire": ["Mouse0", "RightTrigger"], "Spare": []}
})";

// The case table fills this by position, so the order held, down, up must stay as it is.
struct Edges {
    bool held, down, up;
    bool operator==(const Edges&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Edges& e) {
    return os << "{held " << e.held << ", down " << e.down << ", up " << e.up << "}";
}

// A timeline of changes fed before each frame, and the edges expected during that frame.
struct EdgeStep {
    // Applied in list order before the frame. An empty list checks what carries over from the
    // frame before.
    std::vector<std::pair<std::string, bool>> keys;  // key name, down
    Edges expected;
};

struct EdgeCase {
    const char* name;
    std::vector<EdgeStep> steps;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class ButtonEdgeTable : public InputTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(ButtonEdgeTable, followsTheFeedFrameByFrame) {
    makeWorld(kMapping);
    const EdgeCase& c = GetParam();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        // Every change of the step goes in before the single frame, so a press and its release can
        // land in the same gap.
        for (const auto& [key, down] : c.steps[i].keys) input->setKeyState(key, down);
        frame();
        const Edges got{input->getButton("Jump"), input->getButtonDown("Jump"), input->getButtonUp("Jump")};
        EXPECT_EQ(got, c.steps[i].expected) << c.name << ", frame " << i;
    }
}

// A tap within one gap gives both edges with held false, and nothing in the next frame. With two
// keys down, letting go of Space gives no up edge, because GamepadA still holds the button; the
// edge comes when the last key is released.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonEdgeTable,
    ::testing::Values(
        EdgeCase{"press, hold, release",
                 {{{{"Space", true}}, {true, true, false}},
                  {{}, {true, false, false}},
                  {{}, {true, false, false}},
                  {{{"Space", false}}, {false, false, true}},
                  {{}, {false, false, false}}}},
        EdgeCase{"a tap between two frames still shows once",
                 {{{{"Space", true}, {"Space", false}}, {false, true, true}}, {{}, {false, false, false}}}},
        EdgeCase{"a second key of the same button keeps it held",
                 {{{{"Space", true}}, {true, true, false}},
                  {{{"GamepadA", true}}, {true, false, false}},
                  {{{"Space", false}}, {true, false, false}},
                  {{{"GamepadA", false}}, {false, false, true}}}},
        EdgeCase{"repeated downs without an up are one press",
                 {{{{"Space", true}}, {true, true, false}}, {{{"Space", true}}, {true, false, false}}}}));

TEST_F(InputTest, virtualAndMappedInputsFeedTheSameButton) {
    makeWorld(kMapping);
    input->setVirtualButton("Fire", true);
    frame();
    EXPECT_TRUE(input->getButtonDown("Fire"));
    // The mouse button takes over in the same gap in which the virtual button lets go. Edges
    // belong to the combined button, so no release is seen.
    input->setKeyState("Mouse0", true);
    input->setVirtualButton("Fire", false);
    frame();
    EXPECT_TRUE(input->getButton("Fire"));
    EXPECT_FALSE(input->getButtonUp("Fire"));
    input->setKeyState("Mouse0", false);
    input->setAxisValue("RightTrigger", 0.7f);  // analog sources hold a button from 0.5
    frame();
    EXPECT_TRUE(input->getButton("Fire"));
    // 0.3 is under the 0.5 threshold and nothing else holds Fire, so this is the release.
    input->setAxisValue("RightTrigger", 0.3f);
    frame();
    EXPECT_TRUE(input->getButtonUp("Fire"));
}

TEST_F(InputTest, theStrongestOfKeysSourcesAndTheTouchLayerWins) {
    makeWorld(kMapping);
    // Strength is judged by size and the sign is kept: -0.5 stands alone here, then loses to the
    // key's 1.0 below.
    input->setVirtualAxis("Horizontal", -0.5f);
    frame();
    EXPECT_FLOAT_EQ(input->getAxisRaw("Horizontal"), -0.5f);
    input->setKeyState("D", true);
    frame();
    EXPECT_FLOAT_EQ(input->getAxisRaw("Horizontal"), 1.0f);
    input->setKeyState("D", false);
    // A virtual axis keeps its value until it is set again, so it must be zeroed before the stick
    // can be tested alone.
    input->setVirtualAxis("Horizontal", 0.0f);
    input->setAxisValue("LeftStickX", 0.15f);  // inside the dead zone
    frame();
    EXPECT_FLOAT_EQ(input->getAxisRaw("Horizontal"), 0.0f);
    // Past the dead zone of 0.2 the value comes through as fed, with no rescaling.
    input->setAxisValue("LeftStickX", -0.6f);
    frame();
    EXPECT_FLOAT_EQ(input->getAxisRaw("Horizontal"), -0.6f);

    input->setAxisValue("MouseX", 4.0f);  // scaled by 0.5, inverted
    // Sources are compared after scaling. For Look the mouse gives 4 x 0.5 = 2 and the stick 0.5,
    // so the mouse wins and is inverted to -2. For Turn the stick gives 1 x 3 = 3 against the
    // mouse's 2.
    input->setAxisValue("RightStickX", 1.0f);
    frame();
    EXPECT_FLOAT_EQ(input->getAxisRaw("Look"), -2.0f);
    EXPECT_FLOAT_EQ(input->getAxis("Look"), -2.0f);  // analog values are not smoothed
    EXPECT_FLOAT_EQ(input->getAxisRaw("Turn"), 3.0f) << "the stick's own scale beats the mouse's 2";
    // The stick now gives 0.5 x 3 = 1.5. MouseX was not fed again but still holds 4, so its 2
    // wins.
    input->setAxisValue("RightStickX", 0.5f);
    frame();
    EXPECT_FLOAT_EQ(input->getAxisRaw("Turn"), 2.0f) << "now the mouse is the stronger";
}

TEST_F(InputTest, keyAxesAreSmoothedOnRealTimeAndSnapOnReversal) {
    makeWorld(kMapping);
    // Game time stands still from here on, so any movement of the axis must come from real time.
    world->setTimeScale(0.0f);  // menus still respond
    input->setKeyState("D", true);
    std::vector<float> rising;
    for (int i = 0; i < 4; ++i) {
        frame(0.1f);
        rising.push_back(input->getAxis("Horizontal"));
    }
    // Sensitivity 3 per second over 0.1 s adds 0.3 a frame; the fourth step would reach 1.2 and is
    // capped at 1. The raw value is not smoothed and is 1 while the key is down.
    EXPECT_NEAR(rising[0], 0.3f, 1e-5f);
    EXPECT_NEAR(rising[1], 0.6f, 1e-5f);
    EXPECT_NEAR(rising[2], 0.9f, 1e-5f);
    EXPECT_NEAR(rising[3], 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(input->getAxisRaw("Horizontal"), 1.0f);

    input->setKeyState("D", false);
    frame(0.1f);
    EXPECT_NEAR(input->getAxis("Horizontal"), 0.5f, 1e-5f);  // gravity 5 per second
    EXPECT_FLOAT_EQ(input->getAxisRaw("Horizontal"), 0.0f);

    // Without the snap, the axis would go from 0.5 down to 0.2 in this frame. Starting from 0 it
    // reaches -0.3.
    input->setKeyState("A", true);  // snap: the opposite key starts from 0
    frame(0.1f);
    EXPECT_NEAR(input->getAxis("Horizontal"), -0.3f, 1e-5f);
}

TEST_F(InputTest, unknownNamesReadZeroAndAreLoggedOncePerName) {
    makeWorld(kMapping);
    // Drops the lines logged so far, so the count below covers only this test's calls.
    world->log().takeNew();
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_EQ(input->getAxis("Nope"), 0.0f);
        EXPECT_EQ(input->getAxisRaw("Nope"), 0.0f);
        EXPECT_FALSE(input->getButton("Nada"));
        EXPECT_FALSE(input->getButtonDown("Nada"));
        input->setKeyState("Hyper", true);
        input->setAxisValue("Throttle", 1.0f);
    }
    const auto lines = world->log().takeNew();
    // Three rounds of six calls leave four lines, one per name in order of first use. The raw and
    // smoothed reads of an axis share one line, as do the button reads.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("\"Nope\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"Nada\""), std::string::npos);
    EXPECT_NE(lines[2].find("\"Hyper\""), std::string::npos);
    EXPECT_NE(lines[3].find("\"Throttle\""), std::string::npos);
    // A mapped name with no inputs is known and silent.
    EXPECT_FALSE(input->getButton("Spare"));
    EXPECT_TRUE(world->log().takeNew().empty());
}

TEST_F(InputTest, touchOnlyNamesAreAddedOnFirstUseWithOneLogLine) {
    makeWorld(kMapping);
    world->log().takeNew();
    input->setVirtualButton("Zoom", true);
    // Pressed and released before any frame, yet the down edge still shows, as with a key tap.
    input->setVirtualButton("Zoom", false);
    input->setVirtualAxis("Mouse Y", 0.25f);
    input->setVirtualAxis("Mouse Y", 0.5f);
    frame();
    EXPECT_TRUE(input->getButtonDown("Zoom"));
    EXPECT_FLOAT_EQ(input->getAxis("Mouse Y"), 0.5f);
    // Two new names were used, each fed twice, so each is logged once.
    EXPECT_EQ(world->log().takeNew().size(), 2u);

    // A value that is not finite is turned down with a log line, and the axis keeps its last good
    // value.
    input->setVirtualAxis("Mouse Y", std::numeric_limits<float>::infinity());
    frame();
    EXPECT_FLOAT_EQ(input->getAxis("Mouse Y"), 0.5f);
    EXPECT_EQ(world->log().takeNew().size(), 1u);
}

TEST_F(InputTest, valuesFedDuringAFrameCountFromTheNextOne) {
    makeWorld(kMapping);
    struct Presser : Component {
        Input* in = nullptr;
        std::vector<bool> seen;
        // Reads the button before and after feeding it in the same tick. The first tick yields
        // false twice although the key went down in between; the second yields true twice. Only
        // the first tick feeds the key, because the list already has three entries by then in the
        // second.
        void OnTick() override {
            seen.push_back(in->getButton("Jump"));
            if (seen.size() == 1) in->setKeyState("Space", true);
            seen.push_back(in->getButton("Jump"));
        }
    };
    auto* p = world->createObject("P")->addComponent<Presser>();
    p->in = input;
    frame();
    frame();
    EXPECT_EQ(p->seen, (std::vector<bool>{false, false, true, true}));
}

TEST_F(InputTest, touchButtonsHoldTheirVirtualButtonAndReleaseWhenHidden) {
    makeWorld(kMapping);
    SceneObject* o = world->createObject("FireButton");
    auto* tb = o->addComponent<TouchButton>();
    tb->buttonName = "Fire";
    auto* ta = o->addComponent<TouchAxis>();
    ta->axisName = "Horizontal";
    tb->Press();
    ta->SetValue(0.4f);
    frame();
    EXPECT_TRUE(input->getButtonDown("Fire"));
    EXPECT_FLOAT_EQ(input->getAxisRaw("Horizontal"), 0.4f);
    // Neither control is released by hand; deactivating their object must let go of both the
    // button and the axis.
    o->setActive(false);
    frame();
    EXPECT_TRUE(input->getButtonUp("Fire"));
    EXPECT_FLOAT_EQ(input->getAxisRaw("Horizontal"), 0.0f);

    world->log().takeNew();
    auto* unnamed = world->createObject("Unnamed")->addComponent<TouchButton>();
    // With no buttonName set, the press does not take hold, and the repeat adds no second log
    // line.
    unnamed->Press();
    unnamed->Press();
    EXPECT_FALSE(unnamed->held());
    EXPECT_EQ(world->log().takeNew().size(), 1u);
}

TEST_F(InputTest, thePointerPositionIsWhatWasFedLast) {
    makeWorld(kMapping);
    EXPECT_EQ(input->pointerPosition(), Vec2(0.0f));
    input->setPointerPosition({320, 200});
    EXPECT_EQ(input->pointerPosition(), Vec2(320, 200));
}

}  // namespace
