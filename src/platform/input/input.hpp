#pragma once
// The input package: what game code includes to read engine axes and buttons by name.
//
//   Input, installInput         the service: getAxis/getAxisRaw/getButton/Down/Up, virtual layer
//   InputSource, InputDevice    how the window front-end, the touch layer and scripts feed it
//   InputMapping                device inputs per name, from settings.json "input"
//   ScriptedInput               a timeline of input changes by frame
//   TouchButton, TouchAxis      on-screen controls that drive virtual buttons and axes
//   CursorLock                  asks the window to capture the mouse while playing

#include "core/reflection.hpp"
#include "platform/input/cursor_lock.hpp"
#include "platform/input/input_mapping.hpp"
#include "platform/input/input_names.hpp"
#include "platform/input/input_service.hpp"
#include "platform/input/input_source.hpp"
#include "platform/input/scripted_input.hpp"
#include "platform/input/touch_axis.hpp"
#include "platform/input/touch_button.hpp"

namespace rf {

// Registers TouchButton, TouchAxis and CursorLock.
void registerInputTypes(TypeRegistry& registry);

}  // namespace rf
