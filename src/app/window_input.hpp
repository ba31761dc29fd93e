#pragma once
// SdlInput: SDL events into the input package and the widgets. Events are queued as they are
// polled and applied at the next frame start (Input pumps it as one of its devices), so they
// follow the frame order like every other input.
//
//   keyboard       scancodes to key names ("W", "Space", "LeftShift", ...; layout independent)
//   mouse          motion to "MouseX"/"MouseY" (pixels this frame, y up), wheel to "MouseWheel",
//                  buttons to "Mouse0".."Mouse4"; the pointer position to Input
//   captured mouse (see CursorLock) buttons act as keys only (Mouse0 fires)
//   free mouse     presses, drags and releases go to the Ui as pointer 0, the way a tap does;
//                  a press that hits no widget also counts as the mouse button key
//   touch          each finger is a Ui pointer (1, 2, ...): touch joysticks and buttons
//   game controller sticks to "LeftStickX/Y", "RightStickX/Y" (-1..1, y up), triggers to
//                  "LeftTrigger"/"RightTrigger" (0..1), buttons to "GamepadA", ... (first pad);
//                  stick readings below 0.08 are taken as rest

#include <SDL.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/input.hpp"

namespace rf {
class Ui;
}

namespace rf::app {

// The key name of a scancode, or nullptr for keys the game has no name for.
const char* keyNameOf(SDL_Scancode code);
// The key name of a game-controller button, or nullptr.
const char* gamepadButtonNameOf(SDL_GameControllerButton button);
// The key name of a mouse button (SDL_BUTTON_LEFT...), or nullptr.
const char* mouseButtonNameOf(Uint8 button);

class SdlInput final : public InputDevice {
public:
    // `ui` receives pointer presses; `screenHeight` flips SDL's top-left y into the Ui's.
    explicit SdlInput(Ui& ui) : ui_(ui) {}
    ~SdlInput() override;

    // Queues what an SDL event means for the game (other events are ignored).
    void handle(const SDL_Event& event);
    // Whether the mouse is captured now (the window decides; buttons then act as keys only).
    void setCaptured(bool captured) { captured_ = captured; }
    bool captured() const { return captured_; }

    // Applies the queued events: keys and sources to `into`, pointers to the Ui.
    void pump(InputSource& into) override;

private:
    struct Pending {
        enum class Kind { Key, Source, PointerDown, PointerMove, PointerUp } kind;
        std::string name;
        bool down = false;
        float value = 0.0f;
        Vec2 point{0.0f};
        int pointer = 0;
        bool mouse = false;  // a mouse button press, which counts as a key when it hits nothing
    };

    Vec2 toUi(int x, int y) const;
    Vec2 fingerToUi(float x, float y) const;
    int pointerFor(SDL_FingerID finger);
    void openController(int index);

    Ui& ui_;
    bool captured_ = false;
    std::vector<Pending> pending_;
    float mouseDx_ = 0.0f, mouseDy_ = 0.0f, wheel_ = 0.0f;
    bool hadMotion_ = false;  // last pump sent motion, so the next quiet one sends zeros
    std::optional<Vec2> pointer_;
    std::map<SDL_FingerID, int> fingers_;
    std::map<Uint8, bool> mouseOnUi_;  // mouse buttons whose press went to the Ui
    SDL_GameController* controller_ = nullptr;
};

}  // namespace rf::app
