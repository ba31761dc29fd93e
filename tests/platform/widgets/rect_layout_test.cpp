/*
 * Checks where widgets end up on screen, using rectangles worked out by hand. A rect is x, y,
 * width and height in pixels, with the origin at the bottom left and y growing upwards. The path
 * under test runs from the canvas scale through the parent's rect and local scale to the widget's
 * anchors, pivot, position and size. Changing the screen size or a scale must show in the next
 * screenRect() call, as the tests do not step the world in between.
 */
#include <cmath>

#include "widgets_test_util.hpp"

using namespace rf;
using namespace rf::test;

namespace {

// One widget directly under a 1280 x 720 reference canvas (match 0), laid out on a 1280 x 720
// screen (scale 1) and a 1920 x 1080 screen (scale 1.5). Expected rectangles worked out by hand.
struct LayoutCase {
    const char* name;
    // The anchors are fractions of the parent's rect. Size is added to the span between them, so
    // it can be negative, and position moves the pivot away from its place in that span.
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Vec3 localScale;
    Rect at720;
    Rect at1080;
};

// In the stretched case the anchors span 1280 x 720 and a size of -20 leaves 1260 x 700, with 10
// units free on each side. In the top-right case the pivot lands on (1270, 710), and taking off
// the 50 unit size gives (1220, 660). The scaled case doubles 100 x 20 about the left middle, so x
// stays at 640 and y drops to 340.
const LayoutCase kLayoutCases[] = {
    {"centred with offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {200, 100}, {1, 1, 1},
     {640, 360, 200, 100}, {960, 540, 300, 150}},
    {"stretched with 10 unit margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {1, 1, 1},
     {10, 10, 1260, 700}, {15, 15, 1890, 1050}},
    {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 40}, {1, 1, 1},
     {20, 30, 100, 40}, {30, 45, 150, 60}},
    {"top-right corner inset", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {1, 1, 1},
     {1220, 660, 50, 50}, {1830, 990, 75, 75}},
    {"scaled 2x about a left pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {100, 20}, {2, 2, 1},
     {640, 340, 200, 40}, {960, 510, 300, 60}},
    {"bottom strip stretched across", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 60}, {1, 1, 1},
     {0, 5, 1280, 60}, {0, 7.5f, 1920, 90}},
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class RectLayoutTable : public WidgetsTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayoutTable, placesTheWidgetAtBothScreenSizes) {
    const LayoutCase& c = GetParam();
    SceneObject* root = addCanvas();
    SceneObject* w = addWidget(root, "W", c.position, c.size);
    auto* rt = w->getComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    w->transform().setLocalScale(c.localScale);

    EXPECT_TRUE(rectNear(rt->screenRect(), c.at720)) << c.name << " at 1280 x 720";
    ui->setScreenSize(1920, 1080);
    EXPECT_TRUE(rectNear(rt->screenRect(), c.at1080)) << c.name << " at 1920 x 1080";
}

INSTANTIATE_TEST_SUITE_P(Cases, RectLayoutTable, ::testing::ValuesIn(kLayoutCases));

struct ScaleCase {
    int width, height;
    float match;
    float expected;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.width << "x" << c.height << " match " << c.match; }

class CanvasScaleTable : public WidgetsTest, public ::testing::WithParamInterface<ScaleCase> {};

// The scale is the width ratio and the height ratio, each raised to its weight and multiplied. For
// 2560 x 720 the ratios are 2 and 1, so an even match gives the square root of 2, where a plain
// average would give 1.5. For 640 x 1440 the ratios 0.5 and 2 cancel out to exactly 1.
TEST_P(CanvasScaleTable, blendsWidthAndHeightInLogSpace) {
    const ScaleCase& c = GetParam();
    auto* cv = addCanvas()->getComponent<Canvas>();
    cv->matchWidthOrHeight = c.match;
    EXPECT_NEAR(cv->scaleFactor({float(c.width), float(c.height)}), c.expected, 1e-5f)
        << c.width << " x " << c.height << " match " << c.match;
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasScaleTable,
                         ::testing::Values(ScaleCase{1280, 720, 0.0f, 1.0f}, ScaleCase{2560, 720, 0.0f, 2.0f},
                                           ScaleCase{2560, 720, 1.0f, 1.0f},
                                           ScaleCase{2560, 720, 0.5f, std::sqrt(2.0f)},
                                           ScaleCase{1280, 1440, 0.5f, std::sqrt(2.0f)},
                                           ScaleCase{640, 1440, 0.5f, 1.0f},
                                           // outside 0..1 counts as the nearest end
                                           ScaleCase{2560, 720, 3.0f, 1.0f}));

TEST_F(WidgetsTest, nestedWidgetsLayOutInTheirParentsRectAndScale) {
    SceneObject* root = addCanvas();
    SceneObject* panel = addWidget(root, "Panel", {0, 0}, {400, 200});
    SceneObject* corner = addWidget(panel, "Corner", {10, -10}, {50, 50});
    auto* rt = corner->getComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};

    // The panel's top-left corner is at (440, 460). The offset (10, -10) puts the pivot at (450,
    // 450), and the 50 unit height below it gives y = 400.
    EXPECT_TRUE(rectNear(rt->screenRect(), {450, 400, 50, 50}));
    panel->transform().setLocalScale({0.5f, 0.5f, 1});
    // Halving the panel shrinks it about its centre, so its corner moves to (540, 410). The
    // child's offset and size are halved as well: pivot at (545, 405), 25 units tall, y = 380.
    EXPECT_TRUE(rectNear(rt->screenRect(), {545, 380, 25, 25}));
    // Back to full scale, so that the next rect shows the effect of the 1.5 screen scale alone.
    panel->transform().setLocalScale({1, 1, 1});
    ui->setScreenSize(1920, 1080);
    EXPECT_TRUE(rectNear(rt->screenRect(), {675, 600, 75, 75}));
}

TEST_F(WidgetsTest, objectsWithoutRectTransformPassTheirParentsRectThrough) {
    SceneObject* root = addCanvas();
    SceneObject* group = world->createObject("Group", root);  // no RectTransform
    SceneObject* w = addWidget(group, "W", {0, 0}, {0, 0});
    auto* rt = w->getComponent<RectTransform>();
    // Anchors across the whole parent with size 0 make the widget exactly as large as the rect it
    // is given, so the result shows what the group passed on.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    EXPECT_TRUE(rectNear(rt->screenRect(), {0, 0, 1280, 720}));
}

TEST_F(WidgetsTest, setScreenPositionPutsThePivotOnThePointAtAnyScale) {
    SceneObject* root = addCanvas();
    SceneObject* panel = addWidget(root, "Panel", {-100, 40}, {400, 200});
    panel->transform().setLocalScale({0.5f, 0.5f, 1});
    SceneObject* bar = addWidget(panel, "Bar", {0, 0}, {80, 10});
    auto* rt = bar->getComponent<RectTransform>();
    // Anchors that are apart, a pivot off the centre, and a shifted, half-scale panel make
    // setScreenPosition undo each part of the layout; leaving one out would miss the point.
    rt->anchorMin = {0.25f, 0.0f};
    rt->anchorMax = {0.75f, 0.0f};
    rt->pivot = {0.5f, 0.0f};

    for (Vec2 screen : {Vec2{1280, 720}, Vec2{1920, 1080}}) {
        ui->setScreenSize(int(screen.x), int(screen.y));
        // These points lie outside the panel at both screen sizes, so the position must not be
        // clamped to the parent.
        for (Vec2 p : {Vec2{300, 200}, Vec2{0, 0}, Vec2{1000, 650}}) {
            rt->setScreenPosition(p);
            const Vec2 at = rt->screenPosition();
            EXPECT_NEAR(at.x, p.x, 1e-3f) << screen.x;
            EXPECT_NEAR(at.y, p.y, 1e-3f) << screen.x;
            // The pivot sits at the bottom centre of the bar.
            EXPECT_NEAR(rt->screenRect().center().x, p.x, 1e-3f);
            EXPECT_NEAR(rt->screenRect().y, p.y, 1e-3f);
        }
    }
}

TEST_F(WidgetsTest, aBadReferenceResolutionIsLoggedOnceAndFallsBack) {
    SceneObject* c = world->createObject("Odd");
    // The object is inactive while the canvas is added and given its bad value, so the check that
    // logs the problem runs at activation, after the log has been emptied.
    c->setActive(false);
    auto* cv = c->addComponent<Canvas>();
    cv->referenceResolution = {0, 720};
    newLogLines();
    c->setActive(true);
    const auto lines = newLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("referenceResolution"), std::string::npos);
    // 2 is what a 1280 x 720 reference gives on this screen, by width as well as by height.
    EXPECT_FLOAT_EQ(cv->scaleFactor({2560, 1440}), 2.0f);
}

}  // namespace
