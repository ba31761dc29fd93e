#pragma once
// The device inputs a mapping can name, independent of any window library:
//   keys      "A".."Z", "0".."9", "Space", "Enter", "Escape", "Tab", "Backspace", "LeftShift",
//             "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt", "Up", "Down",
//             "Left", "Right", "F1".."F12"
//   mouse     "Mouse0" (left), "Mouse1" (right), "Mouse2" (middle), "Mouse3", "Mouse4"
//   gamepad   "GamepadA", "GamepadB", "GamepadX", "GamepadY", "GamepadLB", "GamepadRB",
//             "GamepadBack", "GamepadStart", "GamepadLS", "GamepadRS", "GamepadDpadUp",
//             "GamepadDpadDown", "GamepadDpadLeft", "GamepadDpadRight"
//   analog    "LeftStickX", "LeftStickY", "RightStickX", "RightStickY" (-1..1, y up),
//             "LeftTrigger", "RightTrigger" (0..1), "MouseX", "MouseY" (pixels moved this
//             frame, y up), "MouseWheel" (notches this frame)
// Keys, mouse buttons and gamepad buttons are "keys" (down or up); the rest are analog sources.

#include <string_view>

namespace rf {

// True for the key, mouse button and gamepad button names above.
bool isKeyName(std::string_view name);
// True for the analog source names above.
bool isAnalogSourceName(std::string_view name);

}  // namespace rf
