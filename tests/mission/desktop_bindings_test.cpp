// The shipped keyboard and mouse bindings drive the input names the game reads, so the window
// plays through the same path as the touch layer.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/world.hpp"
#include "platform/input/input.hpp"
#include "route_level_fixture.hpp"

using mission_test::RouteLevelTest;

namespace {

// A device key or analog source and the name it must drive.
struct Binding {
    // The device-side name handed to setKeyState or setAxisValue, which the mapping must translate
    // into name.
    const char* device;
    bool analog;  // a source with a value, else a key held down
    const char* name;
    bool isAxis;
    // For an analog row the source is fed 1, so this is also the factor the binding applies: 0.1
    // for MouseX means a movement of 1 reads as 0.1.
    float expected;  // axis: raw value; button: 1 when held
};

class ShippedBindings : public ::testing::TestWithParam<Binding> {};

// Each row gets its own world with the shipped content and the input module installed, so no key
// stays held from an earlier row. The device state goes in before the single step and the
// game-side name is read after it.
TEST_P(ShippedBindings, DriveTheGamesNames) {
    const Binding& c = GetParam();
    rf::WorldOptions options;
    options.contentDir = ROUTEFIRE_CONTENT_DIR;
    rf::World world(options);
    rf::Input& input = rf::installInput(world);
    if (c.analog) input.setAxisValue(c.device, 1.0f);
    else input.setKeyState(c.device, true);
    world.step(1.0f / 60);
    // A button is turned into 1 or 0 so that one float comparison serves both kinds of row.
    const float got = c.isAxis ? input.getAxisRaw(c.name) : (input.getButton(c.name) ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(got, c.expected) << c.device << " -> " << c.name;
}

// Two keys on the same axis direction expect the same sign, and opposite directions expect
// opposite signs, so a swapped pair fails here.
INSTANTIATE_TEST_SUITE_P(
    Table, ShippedBindings,
    ::testing::Values(Binding{"W", false, "Vertical", true, 1}, Binding{"Up", false, "Vertical", true, 1},
                      Binding{"S", false, "Vertical", true, -1}, Binding{"Down", false, "Vertical", true, -1},
                      Binding{"A", false, "Horizontal", true, -1}, Binding{"Left", false, "Horizontal", true, -1},
                      Binding{"D", false, "Horizontal", true, 1}, Binding{"Right", false, "Horizontal", true, 1},
                      Binding{"Mouse0", false, "Fire", false, 1}, Binding{"R", false, "Reload", false, 1},
                      Binding{"Mouse1", false, "Zoom", false, 1}, Binding{"C", false, "Crouch", false, 1},
                      Binding{"Space", false, "Jump", false, 1}, Binding{"G", false, "Grenade", false, 1},
                      Binding{"Q", false, "Select Next Weapon", false, 1},
                      Binding{"Escape", false, "Cancel", false, 1},
                      Binding{"MouseWheel", true, "Mouse Scroll Wheel", true, 1},
                      Binding{"MouseX", true, "Mouse X", true, 0.1f}, Binding{"MouseY", true, "Mouse Y", true, 0.1f}));

// The three keys and the mouse movement are set before one shared frame, so they must all arrive
// in the same record. The look value follows the table's factor: 5 * 0.1 = 0.5.
TEST_F(RouteLevelTest, KeysAndMouseReachThePlayersRecord) {
    tap();
    frame();
    input->setKeyState("Mouse0", true);
    input->setKeyState("R", true);
    input->setKeyState("Q", true);
    input->setAxisValue("MouseX", 5.0f);
    frame();
    EXPECT_TRUE(control->firePress);
    EXPECT_TRUE(control->reloadPress);
    EXPECT_TRUE(control->selectNextPress);
    EXPECT_FLOAT_EQ(control->lookX, 0.5f);
}

// The key is held for one frame and let go for the next, because the menu opens on the release. A
// time scale of 0 shows that the pause was applied along with the menu.
TEST_F(RouteLevelTest, EscapeOpensTheMenuAndPausesTheLevel) {
    tap();
    frame();
    input->setKeyState("Escape", true);
    frame();
    input->setKeyState("Escape", false);
    frame();
    EXPECT_TRUE(world().find("/Canvas/Menu")->activeSelf());
    EXPECT_FLOAT_EQ(world().time().timeScale, 0.0f);
}

}  // namespace
