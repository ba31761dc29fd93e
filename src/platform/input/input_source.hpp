#pragma once
// InputSource: what feeds input. The window front-end calls it with device states (keys by
// the names of input_names.hpp, analog sources, the pointer); the touch layer and the console
// call it with virtual buttons and axes. Input implements it; InputDevice implementations
// (the scripted timeline, later the window's event pump) write into it once per frame.

#include <string_view>

#include "core/math.hpp"

namespace rf {

class InputSource {
public:
    virtual ~InputSource() = default;
    // A key, mouse button or gamepad button went down or up.
    virtual void setKeyState(std::string_view keyName, bool down) = 0;
    // An analog source's current value (sticks, triggers, mouse motion of this frame).
    virtual void setAxisValue(std::string_view sourceName, float value) = 0;
    // Where the touch or mouse pointer is, in pixels from the bottom-left corner.
    virtual void setPointerPosition(Vec2 screenPoint) = 0;
    // A virtual button of the touch layer went down or up (console: button NAME down|up).
    virtual void setVirtualButton(std::string_view name, bool down) = 0;
    // A virtual axis of the touch layer (a joystick), usually -1..1 (console: axis NAME VALUE).
    virtual void setVirtualAxis(std::string_view name, float value) = 0;
};

// A producer of input polled at the start of every frame, before edges are computed.
class InputDevice {
public:
    virtual ~InputDevice() = default;
    // Writes this frame's changes into `into`.
    virtual void pump(InputSource& into) = 0;
    // True once it has nothing more to deliver; finished devices are dropped after a pump.
    virtual bool finished() const { return false; }
};

}  // namespace rf
