/*
 * Checks which widget a tap reaches and what then reacts. A UiHit tells these apart: target is the
 * topmost widget that caught the point, handler the object that deals with it, and button is set
 * when a button accepts the click. Buttons made by the fixture send their own name to the probe,
 * so its calls list shows which of them ran. Overlap, overlays, canvas groups, sorting order and
 * press and release pairs each have tests, and the last test looks at the layout list.
 */
#include "widgets_test_util.hpp"

using namespace rf;
using namespace rf::test;

namespace {

// Screen 1280 x 720 at scale 1: canvas units equal pixels offset from the centre (640, 360).
Vec2 screenAt(Vec2 canvasUnits) { return canvasUnits + Vec2(640, 360); }

// A missing target or button becomes an empty name, so a miss shows up as a failed comparison
// instead of a null dereference.
std::string targetName(const UiHit& h) { return h.target ? h.target->name() : ""; }
std::string buttonName(const UiHit& h) { return h.button ? h.button->object().name() : ""; }

struct HitTest : WidgetsTest {
    SceneObject* root = nullptr;
    WidgetProbe* probe = nullptr;
    // The base SetUp is not called automatically once it is overridden, and it has to run before
    // the canvas and the probe are added.
    void SetUp() override {
        WidgetsTest::SetUp();
        root = addCanvas();
        probe = addProbe();
    }
    // A button that pings the probe with its own name.
    SceneObject* button(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
        SceneObject* b = addButton(parent, name, pos, size);
        // The binding is appended, so whatever addButton put in onClick is kept.
        b->getComponent<Button>()->onClick.bindings.push_back(bind(probe, "TakeString", name));
        return b;
    }
};

TEST_F(HitTest, laterSiblingsAreOnTopAndEarlierOnesShowWhereUncovered) {
    button(root, "A", {0, 0}, {200, 100});
    button(root, "B", {100, 0}, {200, 100});  // overlaps A's right half

    // A spans x from -100 to 100 and B from 0 to 200. Both cover x = 50, where the later sibling B
    // wins; x = -80 belongs to A alone.
    EXPECT_EQ(buttonName(ui->tap(screenAt({50, 0}))), "B");
    EXPECT_EQ(buttonName(ui->tap(screenAt({-80, 0}))), "A");
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeString:B", "TakeString:A"}));
}

TEST_F(HitTest, aChildLabelPassesTheTapToTheButtonAboveIt) {
    SceneObject* b = button(root, "Play", {0, 0}, {200, 80});
    SceneObject* label = addWidget(b, "Label", {0, 0}, {180, 60});
    label->addComponent<Text>()->text = "PLAY";

    // The label is what the point hits, but it does not handle clicks, so the search goes up to
    // its parent. That is why target and handler differ here.
    const UiHit h = ui->tap(screenAt({0, 0}));
    EXPECT_EQ(targetName(h), "Label");
    EXPECT_EQ(h.handler.get(), b);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"TakeString:Play"});
}

// A button under a full-screen overlay panel; the overlay's settings decide what a tap reaches.
struct OverlayCase {
    const char* name;
    bool overlayHasImage;
    bool groupPresent;
    bool groupBlocksRaycasts;
    const char* expectedTarget;
    bool clicked;
};

// Prints the case by name in test output instead of as raw bytes.
void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }

class OverlayTable : public HitTest, public ::testing::WithParamInterface<OverlayCase> {};

// The overlay covers the whole 1280 x 720 canvas and comes after the button, so it is asked first.
// A rect with no image on it catches nothing, and a group with blocksRaycasts off takes its image
// out of the search; in both cases the tap falls through to the button.
TEST_P(OverlayTable, decidesWhetherTheButtonBelowIsReached) {
    const OverlayCase& c = GetParam();
    button(root, "Below", {0, 0}, {200, 100});
    SceneObject* overlay = addWidget(root, "Overlay", {0, 0}, {1280, 720});
    // The image is half transparent and still blocks: being see-through does not let taps pass.
    if (c.overlayHasImage) overlay->addComponent<Image>()->color = {0, 0, 0, 0.5f};
    if (c.groupPresent) overlay->addComponent<CanvasGroup>()->blocksRaycasts = c.groupBlocksRaycasts;

    const UiHit h = ui->tap(screenAt({0, 0}));
    EXPECT_EQ(targetName(h), c.expectedTarget) << c.name;
    EXPECT_EQ(!probe->calls.empty(), c.clicked) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, OverlayTable,
                         ::testing::Values(OverlayCase{"an image overlay blocks", true, false, false, "Overlay", false},
                                           OverlayCase{"an empty overlay does not", false, false, false, "Below", true},
                                           OverlayCase{"a non-blocking group lets taps through", true, true, false, "Below", true},
                                           OverlayCase{"a blocking group changes nothing", true, true, true, "Overlay", false}));

// A button inside a panel with a CanvasGroup (and possibly a group on the button itself).
struct GroupCase {
    const char* name;
    // The panel carries a CanvasGroup in every case; this sets its interactable flag.
    bool panelInteractable;
    bool buttonGroup;         // the button carries a group of its own
    // Has an effect only when buttonGroup is true, since otherwise no group is added to the
    // button.
    bool buttonGroupIgnoresParents;
    bool buttonInteractable;
    bool expectClick;
};

void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class GroupTable : public HitTest, public ::testing::WithParamInterface<GroupCase> {};

// A click needs the button's own flag and the groups above it to allow it. A group on the button
// leaves the panel's refusal in force unless it ignores its parents. A refusal does not make the
// button transparent: it stays the target, but the hit's button is null and nothing is called.
TEST_P(GroupTable, interactionIsInheritedFromEveryGroupAbove) {
    const GroupCase& c = GetParam();
    SceneObject* panel = addWidget(root, "Panel", {0, 0}, {400, 300});
    panel->addComponent<CanvasGroup>()->interactable = c.panelInteractable;
    SceneObject* b = button(panel, "Inside", {0, 0}, {200, 100});
    b->getComponent<Button>()->interactable = c.buttonInteractable;
    if (c.buttonGroup) b->addComponent<CanvasGroup>()->ignoreParentGroups = c.buttonGroupIgnoresParents;

    const UiHit h = ui->tap(screenAt({0, 0}));
    EXPECT_EQ(targetName(h), "Inside") << c.name << ": a dead button still catches the tap";
    EXPECT_EQ(h.button.get() != nullptr, c.expectClick) << c.name;
    EXPECT_EQ(!probe->calls.empty(), c.expectClick) << c.name;
    EXPECT_EQ(b->getComponent<Button>()->isInteractable(), c.expectClick) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupTable,
                         ::testing::Values(GroupCase{"all allow", true, false, false, true, true},
                                           GroupCase{"the panel forbids", false, false, false, true, false},
                                           GroupCase{"the button forbids itself", true, false, false, false, false},
                                           GroupCase{"an own group does not undo the panel", false, true, false, true, false},
                                           GroupCase{"an own group ignoring parents does", false, true, true, true, true}));

TEST_F(HitTest, inactiveAndDisabledWidgetsCatchNothing) {
    SceneObject* hidden = button(root, "Hidden", {0, 0}, {200, 100});
    hidden->setActive(false);
    EXPECT_FALSE(ui->hitTest(screenAt({0, 0})).hit());

    SceneObject* bare = addWidget(root, "Bare", {0, 0}, {200, 100});
    // With its only component disabled, the widget is a mere rect and catches nothing. Enabling
    // the Button is enough to make it a target, without an image.
    bare->addComponent<Button>()->setEnabled(false);
    EXPECT_FALSE(ui->hitTest(screenAt({0, 0})).hit());

    bare->getComponent<Button>()->setEnabled(true);
    EXPECT_EQ(targetName(ui->hitTest(screenAt({0, 0}))), "Bare");
}

TEST_F(HitTest, canvasesWithAHigherSortingOrderAreOnTop) {
    button(root, "Low", {0, 0}, {200, 100});
    // Before the test sets a sortingOrder, the canvas created later is on top. Raising the first
    // one to 5 must then outweigh creation order.
    SceneObject* second = addCanvas("Popup");
    button(second, "High", {0, 0}, {200, 100});
    EXPECT_EQ(buttonName(ui->hitTest(screenAt({0, 0}))), "High");

    root->getComponent<Canvas>()->sortingOrder = 5;
    EXPECT_EQ(buttonName(ui->hitTest(screenAt({0, 0}))), "Low");
}

TEST_F(HitTest, aTapOnNothingHitsNothingAndLogsNothing) {
    button(root, "Small", {0, 0}, {50, 50});
    newLogLines();
    // Small reaches 25 units from the centre, so the point is far outside it. The canvas root
    // covers the point but does not count as a hit.
    const UiHit h = ui->tap(screenAt({400, 300}));
    EXPECT_FALSE(h.hit());
    EXPECT_FALSE(h.reacts());
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_TRUE(newLogLines().empty());
}

TEST_F(HitTest, aClickNeedsPressAndReleaseOnTheSameButton) {
    button(root, "A", {-200, 0}, {100, 100});
    button(root, "B", {200, 0}, {100, 100});

    // Pressing A and releasing over B clicks neither of them.
    ui->pointerDown(screenAt({-200, 0}));
    ui->pointerUp(screenAt({200, 0}));
    EXPECT_TRUE(probe->calls.empty());

    ui->pointerDown(screenAt({-200, 0}));
    // A spans x from -250 to -150, so this move leaves it. Coming back before the release still
    // gives a click, and the release may be at another point of the button than the press.
    ui->pointerMove(screenAt({0, 0}));
    ui->pointerUp(screenAt({-190, 10}));
    EXPECT_EQ(probe->calls, std::vector<std::string>{"TakeString:A"});
}

TEST_F(HitTest, eventTriggersGetPressAndReleaseWhereverTheReleaseHappens) {
    SceneObject* grenade = addWidget(root, "Grenade", {0, 0}, {100, 100});
    auto* trigger = grenade->addComponent<EventTrigger>();
    trigger->onPointerDown.bindings.push_back(bind(probe, "TakeString", "down"));
    trigger->onPointerUp.bindings.push_back(bind(probe, "TakeString", "up"));
    // Triggers react even under a non-interactable group; only raycast blocking stops them.
    grenade->addComponent<CanvasGroup>()->interactable = false;

    ui->pointerDown(screenAt({0, 0}), 3);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"TakeString:down"});
    // The point is far outside the 100 x 100 widget. The release goes to the trigger that got the
    // press, so a held control is not left stuck when the finger slides off.
    ui->pointerUp(screenAt({500, 300}), 3);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeString:down", "TakeString:up"}));

    grenade->getComponent<CanvasGroup>()->blocksRaycasts = false;
    ui->tap(screenAt({0, 0}));
    // The count stays at the two calls from before: with raycasts off, the tap reaches neither
    // event.
    EXPECT_EQ(probe->calls.size(), 2u);
}

TEST_F(HitTest, layoutListsWidgetsInDrawOrderWithInheritedAlpha) {
    SceneObject* panel = addWidget(root, "Panel", {0, 0}, {400, 300});
    panel->addComponent<CanvasGroup>()->setAlpha(0.5f);
    SceneObject* inner = addWidget(panel, "Inner", {0, 0}, {100, 100});
    inner->addComponent<CanvasGroup>()->setAlpha(0.5f);
    addWidget(root, "Last", {0, 0}, {10, 10});

    // Parents come before their children and a subtree is finished before the next sibling, so
    // Inner precedes Last. Alpha multiplies down the tree, 0.5 * 0.5 = 0.25 for Inner, and does
    // not spill over to Last. Depth counts levels below the canvas, so Inner is at 2.
    const auto elements = ui->layout();
    std::vector<std::string> names;
    for (const auto& e : elements) names.push_back(e.object->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "Panel", "Inner", "Last"}));
    EXPECT_FLOAT_EQ(elements[2].alpha, 0.25f);
    EXPECT_FLOAT_EQ(elements[3].alpha, 1.0f);
    EXPECT_EQ(elements[2].depth, 2);
}

}  // namespace
