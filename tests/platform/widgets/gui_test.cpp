#include "widgets_test_util.hpp"

using namespace rf;
using namespace rf::test;

namespace {

// Draws a crosshair and a label every frame it is told to, and a GUI button.
struct Hud : Component {
    bool draw = true;
    int buttonClicks = 0;
    void OnGuiDraw() override {
        if (!draw) return;
        Gui::drawTexture({630, 350, 20, 20}, "Crosshair");
        Gui::setColor({1, 0, 0, 1});
        Gui::label({600, 360, 200, 30}, "Tank 57m.");
        if (Gui::button({0, 0, 100, 50}, "Menu")) ++buttonClicks;
    }
};

TEST_F(WidgetsTest, guiCallsAreRecordedForTheFrameAndClearedByTheNext) {
    auto* hud = world->createObject("Hud")->addComponent<Hud>();
    world->step(1.0f / 60);
    const auto& cmds = ui->guiCommands();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].kind, GuiCommand::Kind::Texture);
    EXPECT_EQ(cmds[0].texture, "Crosshair");
    EXPECT_EQ(cmds[0].color, Vec4(1.0f));
    EXPECT_EQ(cmds[1].kind, GuiCommand::Kind::Label);
    EXPECT_EQ(cmds[1].text, "Tank 57m.");
    EXPECT_EQ(cmds[1].color, Vec4(1, 0, 0, 1));
    EXPECT_TRUE(rectNear(cmds[1].rect, {600, 360, 200, 30}));

    // The colour resets with every frame.
    world->step(1.0f / 60);
    EXPECT_EQ(ui->guiCommands()[0].color, Vec4(1.0f));

    hud->draw = false;
    world->step(1.0f / 60);
    EXPECT_TRUE(ui->guiCommands().empty());
}

TEST_F(WidgetsTest, guiButtonsTakeTapsThatNoWidgetTook) {
    auto* hud = world->createObject("Hud")->addComponent<Hud>();
    SceneObject* root = addCanvas();
    // A retained button covering the GUI button's top-left corner area (GUI y down).
    SceneObject* b = addWidget(root, "Corner", {-640 + 25, 360 - 25}, {50, 50});
    b->addComponent<Button>();
    world->step(1.0f / 60);

    ui->tap({10, 710});  // GUI (10, 10): under the retained button
    world->step(1.0f / 60);
    EXPECT_EQ(hud->buttonClicks, 0);

    ui->tap({80, 690});  // GUI (80, 30): inside the GUI button only
    world->step(1.0f / 60);
    EXPECT_EQ(hud->buttonClicks, 1);
    world->step(1.0f / 60);  // a tap is offered to one GUI pass only
    EXPECT_EQ(hud->buttonClicks, 1);

    ui->tap({500, 300});  // outside every button
    world->step(1.0f / 60);
    EXPECT_EQ(hud->buttonClicks, 1);
}

TEST(GuiWithoutUi, recordsNothingAndLogsOnce) {
    World world;
    struct Drawer : Component {
        void OnGuiDraw() override { Gui::label({0, 0, 10, 10}, "x"); }
    };
    world.createObject("D")->addComponent<Drawer>();
    world.step(0.1f);
    world.step(0.1f);
    int lines = 0;
    for (const auto& l : world.log().lines()) lines += l.find("no Ui service") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(Gui::screenWidth(), 1280.0f);
}

}  // namespace
