/*
 * Decides by exact, case-sensitive match whether a string names an on/off key or an analog source,
 * from two fixed tables plus rules for single characters and function keys.
 */
#include "platform/input/input_names.hpp"

#include <array>
#include <string>

namespace rf {

namespace {

constexpr std::array kNamedKeys{
    "Space", "Enter", "Escape", "Tab", "Backspace", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl",
    "LeftAlt", "RightAlt", "Up", "Down", "Left", "Right", "Mouse0", "Mouse1", "Mouse2", "Mouse3", "Mouse4",
    "GamepadA", "GamepadB", "GamepadX", "GamepadY", "GamepadLB", "GamepadRB", "GamepadBack", "GamepadStart",
    "GamepadLS", "GamepadRS", "GamepadDpadUp", "GamepadDpadDown", "GamepadDpadLeft", "GamepadDpadRight"};

constexpr std::array kAnalog{"LeftStickX", "LeftStickY", "RightStickX", "RightStickY", "LeftTrigger",
                             "RightTrigger", "MouseX", "MouseY", "MouseWheel"};

bool isFunctionKey(std::string_view name) {
    if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return false;
    int n = 0;
    for (char c : name.substr(1)) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    // The range alone would let "F01" through, since it also gives n = 1, so a leading zero is
    // refused; "F12" gives 1, then 1 * 10 + 2 = 12, and "F13" is out of range.
    return n >= 1 && n <= 12 && name[1] != '0';
}

}  // namespace

bool isKeyName(std::string_view name) {
    // Settles every one-character name here, so "a" is refused without a table search.
    if (name.size() == 1) return (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9');
    if (isFunctionKey(name)) return true;
    for (const char* k : kNamedKeys)
        if (name == k) return true;
    return false;
}

bool isAnalogSourceName(std::string_view name) {
    for (const char* a : kAnalog)
        if (name == a) return true;
    return false;
}

}  // namespace rf
