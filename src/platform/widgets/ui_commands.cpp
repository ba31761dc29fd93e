/*
 * Resolves an object path to a widget, checks that a player could use it, then taps, reads or
 * moves it. Each operation stops at its first failed check and reports it through one helper, so
 * the log line and the returned reason agree.
 */
#include "platform/widgets/ui_commands.hpp"

#include <cmath>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/widgets/button.hpp"
#include "platform/widgets/slider.hpp"
#include "platform/widgets/text.hpp"

namespace rf {

namespace {

UiCommandResult fail(World& world, std::string_view path, const std::string& why) {
    world.log().write("ui: " + std::string(path) + ": " + why);
    return {false, why, ""};
}

// The component T on the object at `path`, or nullptr after filling `error`.
template <class T>
T* lookUp(World& world, std::string_view path, const char* typeName, std::string& error) {
    SceneObject* o = world.find(path);
    if (o == nullptr) {
        error = "no such object";
        return nullptr;
    }
    T* c = o->getComponent<T>();
    // The caller tests the returned pointer; error is filled whenever that pointer is null.
    if (c == nullptr) error = "the object has no " + std::string(typeName);
    return c;
}

}  // namespace

UiCommandResult uiTapButton(World& world, std::string_view path) {
    std::string error;
    Button* b = lookUp<Button>(world, path, "Button", error);
    if (b == nullptr) return fail(world, path, error);
    if (!b->object().activeInHierarchy()) return fail(world, path, "the button is inactive");
    if (!b->isInteractable()) return fail(world, path, "the button is not interactable");
    b->click();
    return {true, "", ""};
}

UiCommandResult uiReadText(World& world, std::string_view path) {
    std::string error;
    Text* t = lookUp<Text>(world, path, "Text", error);
    if (t == nullptr) return fail(world, path, error);
    return {true, "", t->text};
}

UiCommandResult uiMoveSlider(World& world, std::string_view path, float value) {
    std::string error;
    Slider* s = lookUp<Slider>(world, path, "Slider", error);
    if (s == nullptr) return fail(world, path, error);
    // Rejected before the setter because NaN compares false with every bound, so comparing could
    // not bring it into range.
    if (std::isnan(value)) return fail(world, path, "a slider value must be a number");
    if (!s->object().activeInHierarchy()) return fail(world, path, "the slider is inactive");
    if (!s->setValueFromPlayer(value)) return fail(world, path, "the slider is not interactable");
    // Read back rather than echoed, since the move may be clamped: asking for 5 on a slider that
    // ends at 1 reports 1.
    return {true, "", formatFloat(s->value())};
}

}  // namespace rf
