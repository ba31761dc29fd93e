#pragma once
// Console operations on widgets, addressed by object path ("/Canvas/Menu/PlayButton"):
// what the developer console's tap, text and slider commands run. Each failure writes one
// log line naming the path and the reason, and returns it in the result.

#include <string>
#include <string_view>

namespace rf {

class World;

struct UiCommandResult {
    bool ok = false;
    std::string message;  // the reason when !ok ("" on success)
    std::string text;     // uiReadText: the text; uiMoveSlider: the slider's value after the move
};

// Taps the Button at `path` as a player would (direct; what lies on top is not checked).
// Errors: no such object, no Button, inactive in the hierarchy, not interactable.
UiCommandResult uiTapButton(World& world, std::string_view path);
// Reads the Text at `path` (inactive objects are read too). Errors: no object, no Text.
UiCommandResult uiReadText(World& world, std::string_view path);
// Moves the Slider at `path` to `value` as a player would (clamped; bindings fire on change).
// Errors: no object, no Slider, inactive, not interactable, NaN value.
UiCommandResult uiMoveSlider(World& world, std::string_view path, float value);

}  // namespace rf
