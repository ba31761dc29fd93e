/*
 * Checks how tutorial hints open, close and freeze the game, in a small world built afresh for
 * each test. The fixture puts the panels under one root, hands both to the tutorial component and
 * runs a frame before the test body starts. A hint is requested by starting the OpenThisPanel
 * sequence on the controller, and frames must then run before its effect can be read. Results show
 * in the active flags, the time scale and the "TutorialPanel_" keys in prefs, where tests also
 * plant a hint as already seen.
 */
#include "core/object.hpp"
#include "economy/store_manager.hpp"
#include "mission/in_game_controller.hpp"
#include "mission_fixture.hpp"
#include "ui/in_game_tutorial.hpp"

using mission_test::MissionTest;

namespace {

// Each name is both the object's name under the root and the suffix of its stored key. "Sprint" is
// left out, which lets the table below use it as a hint without a panel.
const char* const kPanels[] = {"MoveForward", "Crouching", "Grenade", "MediPack"};

class TutorialTest : public MissionTest {
protected:
    void SetUp() override {
        wallet = make<StoreManager>("Wallet", [](StoreManager&) {});
        controller = make<InGameController>("GameManager", [](InGameController&) {});
        root = world().createObject("Tutorial");
        std::vector<rf::Ref<rf::SceneObject>> panels;
        for (const char* n : kPanels) {
            panels.emplace_back(world().createObject(n, root));
        }
        // The root and the panels are created first because this callback assigns them to the
        // component's fields.
        tutorial = make<InGameTutorial>("TutorialLogic", [&](InGameTutorial& t) {
            t.PanelRoot = root;
            t.TutorialPanels = panels;
        });
        frame();
    }
    rf::SceneObject* panel(const std::string& name) { return world().find("/Tutorial/" + name); }
    // Opens a hint as the game does: a sequence owned by the caller (here the controller).
    void open(const std::string& name, float delay = 0.0f) {
        controller->startSequence(tutorial->OpenThisPanel(name, delay));
    }

    StoreManager* wallet = nullptr;
    InGameController* controller = nullptr;
    rf::SceneObject* root = nullptr;
    InGameTutorial* tutorial = nullptr;
};

TEST_F(TutorialTest, CreationHidesEveryHintAndTheControllerLearnsTheTutorial) {
    EXPECT_FALSE(root->activeSelf());
    for (const char* n : kPanels) EXPECT_FALSE(panel(n)->activeSelf()) << n;
    // SetUp never assigns this field, so the link has to come from the components themselves
    // during creation or the first frame.
    EXPECT_EQ(controller->GameTutorail.get(), tutorial);
}

// One hint request: panel, grenades in stock, key stored before, and what shows.
struct HintCase {
    std::string panel;
    int grenades;
    bool seenBefore;
    // Expected active state of the panel and of the root alike.
    bool shown;
    bool freezes;
};

class Hints : public TutorialTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(Hints, ShowOnceAndFreezeWhenTheyNeedAttention) {
    const HintCase& c = GetParam();
    // The stock has to be stored before the request: the Grenade row with 0 expects nothing to
    // show, the row with 2 expects the panel.
    prefs.setInt("InitialGrenade", c.grenades);
    if (c.seenBefore) prefs.setString("TutorialPanel_" + c.panel, "true");
    open(c.panel);
    frame();
    EXPECT_EQ(prefs.getString("TutorialPanel_" + c.panel), "true") << "seen from now on, shown or not";
    // "Sprint" finds no object here, so the panel check is skipped while the root and time scale
    // checks still run.
    if (rf::SceneObject* p = panel(c.panel)) {
        EXPECT_EQ(p->activeSelf(), c.shown) << c.panel;
    }
    EXPECT_EQ(root->activeSelf(), c.shown) << c.panel;
    EXPECT_EQ(world().time().timeScale, c.freezes ? 0.0f : 1.0f) << c.panel;
    call(*tutorial, "DisableTutorialPanel");
    EXPECT_EQ(world().time().timeScale, 1.0f);
    EXPECT_FALSE(root->activeSelf());
    open(c.panel);  // a second request never shows it again
    frame();
    EXPECT_FALSE(root->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Table, Hints,
                         ::testing::Values(HintCase{"MoveForward", 0, false, true, true},
                                           HintCase{"Crouching", 0, false, true, false},
                                           HintCase{"Grenade", 0, false, false, false},
                                           HintCase{"Grenade", 2, false, true, false},
                                           HintCase{"MediPack", 0, false, true, true},
                                           HintCase{"MediPack", 0, true, false, false},
                                           HintCase{"Sprint", 0, false, false, false}));

TEST_F(TutorialTest, ADelayedHintClosesTheOneShowingWhenItsDelayHasPassed) {
    open("Crouching");
    frame();
    ASSERT_TRUE(panel("Crouching")->activeSelf());
    open("MediPack", 1.0f);
    // The two runs straddle the 1 s delay: 0.9 s is too early, 1.1 s in total is past it.
    run(0.9f);
    EXPECT_TRUE(panel("Crouching")->activeSelf());
    run(0.2f);
    EXPECT_FALSE(panel("Crouching")->activeSelf());
    EXPECT_TRUE(panel("MediPack")->activeSelf());
    EXPECT_EQ(world().time().timeScale, 0.0f);
}

TEST_F(TutorialTest, AFrozenGamePostponesADelayedHint) {
    world().setTimeScale(0.0f);
    open("Crouching", 0.5f);
    // At time scale 0 these 2 s count nothing toward the 0.5 s delay; the later 0.6 s at scale 1
    // does.
    run(2.0f);
    EXPECT_FALSE(panel("Crouching")->activeSelf());
    world().setTimeScale(1.0f);
    run(0.6f);
    EXPECT_TRUE(panel("Crouching")->activeSelf());
}

TEST_F(TutorialTest, AHintAlreadySeenStillClosesTheOneShowing) {
    open("Crouching");
    frame();
    prefs.setString("TutorialPanel_Grenade", "true");
    open("Grenade");
    frame();
    EXPECT_FALSE(panel("Crouching")->activeSelf());
    EXPECT_FALSE(root->activeSelf());
}

TEST_F(TutorialTest, WithoutAPanelRootNothingIsHidden) {
    // This drops the component's reference, while the root object stays in the world, so panel()
    // still finds its children by path.
    tutorial->PanelRoot.reset();
    panel("MediPack")->setActive(true);
    call(*tutorial, "DisableAll");
    EXPECT_TRUE(panel("MediPack")->activeSelf());
    call(*tutorial, "DisableTutorialPanels");
    EXPECT_FALSE(panel("MediPack")->activeSelf());
}

}  // namespace
