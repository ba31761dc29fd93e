#pragma once
// Shared by the widgets tests: a World with a Ui, widget builders, and a probe component
// that records the bound calls it receives.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/world.hpp"
#include "platform/widgets/widgets.hpp"

namespace rf::test {

// Records every bound call as "Method" or "Method:argument".
struct WidgetProbe : Component {
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void TakeInt(int v) { calls.push_back("TakeInt:" + std::to_string(v)); }
    void TakeFloat(float v) { calls.push_back("TakeFloat:" + formatFloat(v)); }
    void TakeString(std::string v) { calls.push_back("TakeString:" + v); }
    static void describe(TypeBuilder<WidgetProbe>& t);
};

// Registers the widget types and the probe once.
void registerWidgetTestTypes();

struct WidgetsTest : ::testing::Test {
    std::unique_ptr<World> world;
    Ui* ui = nullptr;
    SceneObject* canvas = nullptr;

    void SetUp() override;
    // A fresh World (content from `contentDir` when given) with a Ui of the given size.
    void makeWorld(int width = 1280, int height = 720, const std::string& contentDir = "");
    // A root canvas object (reference 1280 x 720, match 0).
    SceneObject* addCanvas(const std::string& name = "Canvas");
    // A widget with a RectTransform: centre-anchored at `position` with `size` (canvas units).
    SceneObject* addWidget(SceneObject* parent, const std::string& name, Vec2 position, Vec2 size);
    // A widget with an Image and a Button.
    SceneObject* addButton(SceneObject* parent, const std::string& name, Vec2 position, Vec2 size);
    // A probe on its own object, and a binding calling `method` on it (optional argument).
    WidgetProbe* addProbe();
    Binding bind(WidgetProbe* probe, const std::string& method, Value argument = Value{}) const;
    // Log lines written since the last call.
    std::vector<std::string> newLogLines() { return world->log().takeNew(); }
};

// Compares rectangles to a pixel tolerance.
::testing::AssertionResult rectNear(const Rect& actual, const Rect& expected, float tolerance = 1e-3f);

}  // namespace rf::test
