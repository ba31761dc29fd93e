/*
 * Builds the small worlds the widget tests run in. makeWorld replaces the World and its Ui
 * together, the add functions then fill that world with canvases, widgets and a probe, and bind
 * ties a widget event to a probe method by name. The pointers handed out belong to the current
 * world, so a test must fetch them again after another makeWorld.
 */
#include "widgets_test_util.hpp"

#include <cmath>
#include <sstream>

namespace rf::test {

// Bindings find methods by these strings, so a probe method missing here cannot be bound by name.
void WidgetProbe::describe(TypeBuilder<WidgetProbe>& t) {
    t.method("Ping", &WidgetProbe::Ping);
    t.method("TakeInt", &WidgetProbe::TakeInt);
    t.method("TakeFloat", &WidgetProbe::TakeFloat);
    t.method("TakeString", &WidgetProbe::TakeString);
}

void registerWidgetTestTypes() {
    registerWidgetsTypes(TypeRegistry::global());
    TypeRegistry::global().add<WidgetProbe>("WidgetProbe");
}

void WidgetsTest::SetUp() {
    registerWidgetTestTypes();
    makeWorld();
}

void WidgetsTest::makeWorld(int width, int height, const std::string& contentDir) {
    // The old World is destroyed before the new one is built, so two never exist side by side.
    world.reset();
    WorldOptions o;
    o.contentDir = contentDir;
    world = std::make_unique<World>(o);
    ui = &installUi(*world, width, height);
    // Cleared because it pointed into the old world; addCanvas fills it again.
    canvas = nullptr;
}

SceneObject* WidgetsTest::addCanvas(const std::string& name) {
    SceneObject* c = world->createObject(name);
    c->addComponent<Canvas>();
    // Only the first canvas is remembered; later ones are reached through the return value.
    if (canvas == nullptr) canvas = c;
    return c;
}

SceneObject* WidgetsTest::addWidget(SceneObject* parent, const std::string& name, Vec2 position, Vec2 size) {
    SceneObject* o = world->createObject(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return o;
}

SceneObject* WidgetsTest::addButton(SceneObject* parent, const std::string& name, Vec2 position, Vec2 size) {
    SceneObject* o = addWidget(parent, name, position, size);
    o->addComponent<Image>();
    o->addComponent<Button>();
    return o;
}

WidgetProbe* WidgetsTest::addProbe() { return world->createObject("Probe")->addComponent<WidgetProbe>(); }

Binding WidgetsTest::bind(WidgetProbe* probe, const std::string& method, Value argument) const {
    Binding b;
    b.target = Ref<SceneObject>(&probe->object());
    // Must equal the name given to the registry in registerWidgetTestTypes.
    b.component = "WidgetProbe";
    b.method = method;
    b.argument = std::move(argument);
    return b;
}

::testing::AssertionResult rectNear(const Rect& a, const Rect& e, float tol) {
    // The bound is inclusive and applies to each of the four numbers separately; a NaN fails it.
    auto near = [tol](float x, float y) { return std::fabs(x - y) <= tol; };
    if (near(a.x, e.x) && near(a.y, e.y) && near(a.width, e.width) && near(a.height, e.height))
        return ::testing::AssertionSuccess();
    std::ostringstream s;
    s << "rect (" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << ") != expected (" << e.x << ", "
      << e.y << ", " << e.width << ", " << e.height << ")";
    return ::testing::AssertionFailure() << s.str();
}

}  // namespace rf::test
