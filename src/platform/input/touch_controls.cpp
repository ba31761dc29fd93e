/*
 * Connects on-screen controls to the world's Input by name. Press, Release and SetValue look the
 * service up on each call and do nothing but log once when it or the name is absent. Each control
 * remembers whether it has left its input active, so that OnDeactivate resets just what it set.
 */
#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/input/input_service.hpp"
#include "platform/input/touch_axis.hpp"
#include "platform/input/touch_button.hpp"

namespace rf {

namespace {

// The world's Input, or nullptr after writing one line per control (tracked by `warned`).
Input* inputFor(Component& c, const std::string& name, bool& warned) {
    Input* in = c.world().service<Input>();
    if ((in == nullptr || name.empty()) && !warned) {
        warned = true;
        c.world().log().write("input: " + c.object().path() + " (" + c.typeName() + "): " +
                              (name.empty() ? "no input name is set" : "no Input service is installed") +
                              "; the control does nothing");
    }
    // An empty name also gives nullptr, so callers have one test to make.
    return name.empty() ? nullptr : in;
}

}  // namespace

void TouchButton::describe(TypeBuilder<TouchButton>& t) {
    t.field("buttonName", &TouchButton::buttonName);
    t.method("Press", &TouchButton::Press);
    t.method("Release", &TouchButton::Release);
}

bool TouchButton::send(bool down) {
    Input* in = inputFor(*this, buttonName, warned_);
    if (in == nullptr) return false;
    in->setVirtualButton(buttonName, down);
    return true;
}

void TouchButton::Press() {
    // Set only when the press was delivered, so OnDeactivate has no release to send for one that
    // wasn't.
    if (send(true)) held_ = true;
}

void TouchButton::Release() {
    if (send(false)) held_ = false;
}

void TouchButton::OnDeactivate() {
    if (held_) Release();
}

void TouchAxis::describe(TypeBuilder<TouchAxis>& t) {
    t.field("axisName", &TouchAxis::axisName);
    t.method("SetValue", &TouchAxis::SetValue);
}

void TouchAxis::SetValue(float value) {
    Input* in = inputFor(*this, axisName, warned_);
    if (in == nullptr) return;
    in->setVirtualAxis(axisName, value);
    moved_ = value != 0.0f;
}

void TouchAxis::OnDeactivate() {
    // SetValue(0) also clears moved_, so a second deactivation sends nothing.
    if (moved_) SetValue(0.0f);
}

}  // namespace rf
