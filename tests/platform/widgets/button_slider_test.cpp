/*
 * Checks what buttons, sliders and filled images do when code or a simulated pointer drives them.
 * The fixture builds a canvas and a probe; bindings made with bind() have the probe append a
 * string such as "TakeInt:7" to its calls list, so comparing that list shows what ran, with which
 * argument and in which order. Tests that count log lines call newLogLines() first to drop what
 * was logged earlier. Two parameter tables cover clamping and the four slider directions.
 */
#include <cmath>
#include <limits>

#include "widgets_test_util.hpp"

using namespace rf;
using namespace rf::test;

namespace {

struct Widgets : WidgetsTest {
    SceneObject* root = nullptr;
    WidgetProbe* probe = nullptr;
    void SetUp() override {
        // The test framework calls just this override, so the base SetUp has to be called by hand,
        // and before the helpers that build on the base fixture.
        WidgetsTest::SetUp();
        root = addCanvas();
        probe = addProbe();
    }
    // Makes a 200 x 20 slider at the canvas centre. The range is set while wholeNumbers still has
    // its default, so rounding first matters at the next setValue.
    Slider* slider(float min, float max, bool whole = false) {
        SceneObject* o = addWidget(root, "Slider", {0, 0}, {200, 20});
        auto* s = o->addComponent<Slider>();
        s->setRange(min, max);
        s->wholeNumbers = whole;
        return s;
    }
};

TEST_F(Widgets, aClickRunsEveryBindingInOrderWithItsOwnArgument) {
    auto* b = addButton(root, "B", {0, 0}, {100, 100})->getComponent<Button>();
    b->onClick.bindings = {bind(probe, "Ping"), bind(probe, "TakeInt", 7), bind(probe, "TakeString", "Store")};

    EXPECT_TRUE(b->click());
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Ping", "TakeInt:7", "TakeString:Store"}));
}

TEST_F(Widgets, aBrokenBindingIsLoggedAndTheOthersStillRun) {
    auto* b = addButton(root, "B", {0, 0}, {100, 100})->getComponent<Button>();
    // Only the method name is spoiled; the target stays valid, so the lookup of the method is what
    // fails. The broken binding comes first in the list to show that it does not stop the one
    // after it.
    Binding gone = bind(probe, "Ping");
    gone.method = "NoSuchMethod";
    b->onClick.bindings = {gone, bind(probe, "Ping")};
    newLogLines();

    EXPECT_TRUE(b->click());
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Ping"});
    EXPECT_EQ(newLogLines().size(), 1u);
}

TEST_F(Widgets, aButtonThatIsNotInteractableCallsNothing) {
    SceneObject* o = addButton(root, "B", {0, 0}, {100, 100});
    auto* b = o->getComponent<Button>();
    b->onClick.bindings = {bind(probe, "Ping")};

    b->interactable = false;
    EXPECT_FALSE(b->click());
    // Interactable is restored before the object is deactivated, so the second refusal can come
    // only from the inactive object.
    b->interactable = true;
    o->setActive(false);
    EXPECT_FALSE(b->click());
    EXPECT_TRUE(probe->calls.empty());
}

struct ClampCase {
    float min, max;
    bool whole;
    float input;
    float expected;
};

// The test framework finds this overload by argument type and uses it to print a failing case
// readably instead of as raw bytes.
void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.min << ".." << c.max << (c.whole ? " whole" : "") << " <- " << c.input; }

class SliderClampTable : public Widgets, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(SliderClampTable, clampsAndRoundsTheValue) {
    const ClampCase& c = GetParam();
    Slider* s = slider(c.min, c.max, c.whole);
    // setValue returns the value that was stored, not the one passed in: 12 on a whole 0..10
    // slider gives back 10. The next line checks that value() agrees.
    EXPECT_FLOAT_EQ(s->setValue(c.input), c.expected) << c.min << ".." << c.max << " input " << c.input;
    EXPECT_FLOAT_EQ(s->value(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SliderClampTable,
                         ::testing::Values(ClampCase{0, 1, false, 0.25f, 0.25f}, ClampCase{0, 1, false, 1.5f, 1.0f},
                                           ClampCase{0, 1, false, -3.0f, 0.0f}, ClampCase{0, 10, true, 7.4f, 7.0f},
                                           ClampCase{0, 10, true, 7.6f, 8.0f}, ClampCase{0, 10, true, 12.0f, 10.0f},
                                           ClampCase{-5, 5, false, -2.5f, -2.5f},
                                           // bounds given the wrong way round are used in order
                                           ClampCase{10, 0, false, 12.0f, 10.0f}, ClampCase{10, 0, false, -1.0f, 0.0f}));

TEST_F(Widgets, everyChangeNotifiesWithTheNewValueButRepeatsAndSilentSetsDoNot) {
    Slider* s = slider(0, 10, true);
    // The argument 99 must not show up in the calls; it is there to prove that the slider's value
    // wins over it.
    s->onValueChanged.bindings = {bind(probe, "TakeFloat"), bind(probe, "TakeInt", 99)};

    // 3.2 is rounded to 3 before it is stored and sent, so both bindings receive 3.
    s->setValue(3.2f);
    s->setValue(3.4f);           // rounds to 3 again: no change
    // The value moves to 6 with no call, which is why the expected list jumps from 3 to 8.
    s->setValueWithoutNotify(6.0f);
    EXPECT_TRUE(s->setValueFromPlayer(8.0f));
    // The caller's value replaces a binding's own argument.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeFloat:3", "TakeInt:3", "TakeFloat:8", "TakeInt:8"}));
    EXPECT_FLOAT_EQ(s->value(), 8.0f);
}

TEST_F(Widgets, aPlayerCannotMoveASliderThatIsNotInteractable) {
    Slider* s = slider(0, 1);
    s->onValueChanged.bindings = {bind(probe, "TakeFloat")};
    // The group sits on the canvas root, above the slider, so the refusal is inherited rather than
    // set on the slider itself.
    root->addComponent<CanvasGroup>()->interactable = false;

    EXPECT_FALSE(s->setValueFromPlayer(0.5f));
    EXPECT_FLOAT_EQ(s->value(), 0.0f);
    s->setValue(0.5f);  // code still can
    EXPECT_EQ(probe->calls, std::vector<std::string>{"TakeFloat:0.5"});
}

TEST_F(Widgets, reversedBoundsAreLoggedOncePerSlider) {
    newLogLines();
    Slider* s = slider(5, 1);
    // A second reversed pair on the same slider must add no further line, yet it still takes
    // effect: low() and high() give 2 and 6.
    s->setRange(6, 2);
    const auto lines = newLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("minValue"), std::string::npos);
    EXPECT_FLOAT_EQ(s->low(), 2.0f);
    EXPECT_FLOAT_EQ(s->high(), 6.0f);
}

TEST_F(Widgets, nanIsRefusedWithALogLine) {
    Slider* s = slider(0, 1);
    s->setValue(0.5f);
    auto* img = addWidget(root, "Bar", {0, 0}, {10, 10})->addComponent<Image>();
    img->setFillAmount(0.3f);
    newLogLines();
    // NaN compares false with every number, so clamping by comparison cannot bring it into range.
    // Both setters keep the old value and log one line each, hence the count of two.
    s->setValue(std::numeric_limits<float>::quiet_NaN());
    img->setFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(s->value(), 0.5f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.3f);
    EXPECT_EQ(newLogLines().size(), 2u);
}

struct PointCase {
    SliderDirection direction;
    Vec2 canvasPoint;  // relative to the slider's centre; the slider spans 200 x 20 units
    float expected;    // in a 0..100 range
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << "direction " << int(c.direction) << " at " << c.canvasPoint.x << "," << c.canvasPoint.y; }

class SliderPointTable : public Widgets, public ::testing::WithParamInterface<PointCase> {};

// The slider is 200 x 200 here, so horizontal and vertical directions both have 200 units of
// travel. A touch at x = 50 is 150 units from the left edge, giving 75 left to right and 25 right
// to left. With TopToBottom, y = -50 is 150 units below the top, again 75.
TEST_P(SliderPointTable, aTouchSetsTheValueUnderItAlongTheDirection) {
    const PointCase& c = GetParam();
    SceneObject* o = addWidget(root, "S", {0, 0}, {200, 200});
    auto* s = o->addComponent<Slider>();
    s->setRange(0, 100);
    s->direction = c.direction;
    // Canvas points count from the centre, which is pixel (640, 360) on this screen, so the offset
    // turns them into screen points.
    ui->tap(c.canvasPoint + Vec2(640, 360));
    EXPECT_NEAR(s->value(), c.expected, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SliderPointTable,
                         ::testing::Values(PointCase{SliderDirection::LeftToRight, {50, 0}, 75},
                                           PointCase{SliderDirection::RightToLeft, {50, 0}, 25},
                                           PointCase{SliderDirection::BottomToTop, {0, -100}, 0},
                                           PointCase{SliderDirection::TopToBottom, {0, -50}, 75}));

TEST_F(Widgets, dragsMoveThePressedSliderAndTheFillFollows) {
    SceneObject* o = addWidget(root, "S", {0, 0}, {200, 20});
    // The fill has zero size of its own, so the 150 unit width checked below comes from the
    // slider's value: 0.75 of 200.
    SceneObject* fill = addWidget(o, "Fill", {0, 0}, {0, 0});
    auto* s = o->addComponent<Slider>();
    s->setRange(0, 1);
    s->fillRect = Ref<RectTransform>(fill->getComponent<RectTransform>());

    // x = 540 is the slider's left edge, value 0. Moving to x = 690 covers 150 of the 200 units,
    // value 0.75.
    ui->pointerDown({640 - 100, 360});
    ui->pointerMove({640 + 50, 360 + 300});  // leaving the slider vertically still drags
    EXPECT_NEAR(s->value(), 0.75f, 1e-4f);
    EXPECT_TRUE(rectNear(fill->getComponent<RectTransform>()->screenRect(), {540, 350, 150, 20}));
    ui->pointerUp({640 + 50, 360});
    // x = 740 is the right edge and would give 1 if the drag were still running.
    ui->pointerMove({640 + 100, 360});  // released: no more drag
    EXPECT_NEAR(s->value(), 0.75f, 1e-4f);
}

TEST_F(Widgets, fillAmountIsClampedAndFillsTheRectFromItsOrigin) {
    auto* img = addWidget(root, "Bar", {0, 0}, {100, 20})->addComponent<Image>();
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Horizontal;
    newLogLines();
    img->setFillAmount(-0.4f);  // health below zero on the killing hit
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.0f);
    img->setFillAmount(1.7f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
    EXPECT_TRUE(newLogLines().empty());

    img->setFillAmount(0.25f);
    // A quarter of the 200 width is 50. Origin 0 fills from the left at x = 100; origin 1 fills
    // from the right, so x = 100 + 200 - 50 = 250. The vertical case keeps origin 1 and fills down
    // from the top: height 10 at y = 50 + 40 - 10 = 80. A Simple image ignores the fill settings
    // and keeps the full rect.
    const Rect full{100, 50, 200, 40};
    EXPECT_TRUE(rectNear(img->filledRect(full), {100, 50, 50, 40}));
    img->fillOrigin = 1;
    EXPECT_TRUE(rectNear(img->filledRect(full), {250, 50, 50, 40}));
    img->fillMethod = FillMethod::Vertical;
    EXPECT_TRUE(rectNear(img->filledRect(full), {100, 80, 200, 10}));
    img->type = ImageType::Simple;
    EXPECT_TRUE(rectNear(img->filledRect(full), full));
}

}  // namespace
