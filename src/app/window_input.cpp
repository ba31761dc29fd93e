/*
 * Translates SDL events into the game's named inputs and UI pointer calls, in two stages. handle
 * queues key, axis and pointer changes in pending_ and sums mouse motion and wheel turns; pump
 * replays the queue in arrival order into the InputSource and the UI, then publishes the sums as
 * per-frame axes. Call handle for the frame's events first and pump once after them. Points are
 * converted to UI coordinates, with y up from the bottom, as they are queued.
 */
#include "app/window_input.hpp"

#include <algorithm>
#include <cmath>

#include "platform/widgets/widgets.hpp"

namespace rf::app {

namespace {

// SDL axis values run from -32768 to 32767, so the negative end divides to slightly under -1 and
// has to be clamped.
constexpr float kStickRange = 32767.0f;
// As a fraction of full travel: raw values up to 2621 read as 0, while 2622 passes. The rest is
// not rescaled, so output starts at about 0.08.
constexpr float kStickRest = 0.08f;

}  // namespace

// Names a key by its physical position, not by the character the layout gives it. Returns nullptr
// for keys without a name, which handle then ignores.
const char* keyNameOf(SDL_Scancode code) {
    static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    static const char* functions[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return letters[code - SDL_SCANCODE_A];
    // SDL orders the digit row 1 to 9 and then 0, as the table does: SDL_SCANCODE_0 gives index 9,
    // "0".
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) return digits[code - SDL_SCANCODE_1];
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return functions[code - SDL_SCANCODE_F1];
    switch (code) {
        case SDL_SCANCODE_SPACE: return "Space";
        // Both Enter keys share one name, so the game cannot tell them apart.
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return "Enter";
        case SDL_SCANCODE_ESCAPE: return "Escape";
        case SDL_SCANCODE_TAB: return "Tab";
        case SDL_SCANCODE_BACKSPACE: return "Backspace";
        case SDL_SCANCODE_LSHIFT: return "LeftShift";
        case SDL_SCANCODE_RSHIFT: return "RightShift";
        case SDL_SCANCODE_LCTRL: return "LeftCtrl";
        case SDL_SCANCODE_RCTRL: return "RightCtrl";
        case SDL_SCANCODE_LALT: return "LeftAlt";
        case SDL_SCANCODE_RALT: return "RightAlt";
        case SDL_SCANCODE_UP: return "Up";
        case SDL_SCANCODE_DOWN: return "Down";
        case SDL_SCANCODE_LEFT: return "Left";
        case SDL_SCANCODE_RIGHT: return "Right";
        default: return nullptr;
    }
}

// The names must match those the game's input bindings use; a button not listed gives nullptr and
// is dropped by handle.
const char* gamepadButtonNameOf(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return "GamepadA";
        case SDL_CONTROLLER_BUTTON_B: return "GamepadB";
        case SDL_CONTROLLER_BUTTON_X: return "GamepadX";
        case SDL_CONTROLLER_BUTTON_Y: return "GamepadY";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "GamepadLB";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "GamepadRB";
        case SDL_CONTROLLER_BUTTON_BACK: return "GamepadBack";
        case SDL_CONTROLLER_BUTTON_START: return "GamepadStart";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "GamepadLS";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "GamepadRS";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "GamepadDpadUp";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "GamepadDpadDown";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "GamepadDpadLeft";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "GamepadDpadRight";
        default: return nullptr;
    }
}

// SDL numbers the middle button 2 and the right one 3, while these names put right before middle,
// so the mapping cannot be plain arithmetic.
const char* mouseButtonNameOf(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return "Mouse0";
        case SDL_BUTTON_RIGHT: return "Mouse1";
        case SDL_BUTTON_MIDDLE: return "Mouse2";
        case SDL_BUTTON_X1: return "Mouse3";
        case SDL_BUTTON_X2: return "Mouse4";
        default: return nullptr;
    }
}

SdlInput::~SdlInput() {
    if (controller_ != nullptr) SDL_GameControllerClose(controller_);
}

// SDL measures y down from the top and the UI up from the bottom: in a window 720 high, y 20
// becomes 700.
Vec2 SdlInput::toUi(int x, int y) const { return {float(x), float(ui_.screenHeight() - y)}; }

// SDL gives finger positions as fractions of the window, 0 to 1, so they are scaled as well as
// flipped: y 0.25 at height 720 becomes 540.
Vec2 SdlInput::fingerToUi(float x, float y) const {
    return {x * float(ui_.screenWidth()), (1.0f - y) * float(ui_.screenHeight())};
}

// Gives a finger a small pointer id that it keeps until it lifts. Ids start at 1 because the mouse
// is pointer 0.
int SdlInput::pointerFor(SDL_FingerID finger) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    int id = 1;
    // Finds the lowest free id: with 1 and 2 held, it stops at 3; once the first finger lifts, the
    // next touch gets 1 again. The break leaves before ++id, so id is still the free one.
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& [f, p] : fingers_) taken = taken || p == id;
        if (!taken) break;
    }
    fingers_[finger] = id;
    return id;
}

// Only one controller is used at a time; others are ignored while it is open. If opening fails,
// controller_ stays null and a later device can still be taken.
void SdlInput::openController(int index) {
    if (controller_ != nullptr || !SDL_IsGameController(index)) return;
    controller_ = SDL_GameControllerOpen(index);
}

void SdlInput::handle(const SDL_Event& e) {
    using K = Pending::Kind;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat events are dropped, so holding a key queues a single press.
            if (e.key.repeat != 0) break;
            if (const char* name = keyNameOf(e.key.keysym.scancode))
                pending_.push_back({K::Key, name, e.type == SDL_KEYDOWN});
            break;
        case SDL_MOUSEMOTION:
            // SDL also sends mouse events made from touches; the finger cases already handle
            // those, so taking both would count each touch twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // A free pointer moves over menus; only a captured mouse turns the view.
            if (captured_) {
                mouseDx_ += float(e.motion.xrel);
                // Subtracted because SDL's yrel grows downwards and MouseY grows upwards.
                mouseDy_ -= float(e.motion.yrel);
            }
            pointer_ = toUi(e.motion.x, e.motion.y);
            // Moves go to the UI only while the left button is held, as drags.
            if (!captured_ && (e.motion.state & SDL_BUTTON_LMASK) != 0)
                pending_.push_back({K::PointerMove, "", false, 0.0f, *pointer_, 0});
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) wheel_ += float(e.wheel.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const char* name = mouseButtonNameOf(e.button.button);
            if (name == nullptr) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const Vec2 at = toUi(e.button.x, e.button.y);
            // A left click with a free pointer has to be offered to the UI first, so it is queued
            // as a pointer event with the mouse flag set. Other buttons, and any button while
            // captured, go straight to the game as keys.
            if (!captured_ && e.button.button == SDL_BUTTON_LEFT) {
                pending_.push_back({down ? K::PointerDown : K::PointerUp, name, down, 0.0f, at, 0, true});
            } else {
                pending_.push_back({K::Key, name, down});
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int id = pointerFor(e.tfinger.fingerId);
            const Vec2 at = fingerToUi(e.tfinger.x, e.tfinger.y);
            const K kind = e.type == SDL_FINGERDOWN ? K::PointerDown : e.type == SDL_FINGERUP ? K::PointerUp : K::PointerMove;
            pending_.push_back({kind, "", kind == K::PointerDown, 0.0f, at, id});
            // The id is freed only after the release has been queued with its own copy of the
            // number.
            if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: openController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // For a removal, which is an instance id, whereas for an added device it is an index,
            // so it is compared with the open controller's instance.
            if (controller_ != nullptr &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e.cdevice.which) {
                SDL_GameControllerClose(controller_);
                controller_ = nullptr;
                // No more axis events will come from this controller, so its sticks and triggers
                // are set to 0 here or they would keep their last value.
                for (const char* s : {"LeftStickX", "LeftStickY", "RightStickX", "RightStickY", "LeftTrigger", "RightTrigger"})
                    pending_.push_back({K::Source, s, false, 0.0f});
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const char* name = gamepadButtonNameOf(SDL_GameControllerButton(e.cbutton.button)))
                pending_.push_back({K::Key, name, e.type == SDL_CONTROLLERBUTTONDOWN});
            break;
        case SDL_CONTROLLERAXISMOTION: {
            float v = std::clamp(float(e.caxis.value) / kStickRange, -1.0f, 1.0f);
            // Sticks at rest read a little off centre; below this they are at rest.
            if (std::fabs(v) < kStickRest) v = 0.0f;
            const char* name = nullptr;
            float value = v;
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: name = "LeftStickX"; break;
                // SDL's stick y is positive downwards; negating makes up positive, as for
                // RightStickY.
                case SDL_CONTROLLER_AXIS_LEFTY: name = "LeftStickY"; value = -v; break;
                case SDL_CONTROLLER_AXIS_RIGHTX: name = "RightStickX"; break;
                case SDL_CONTROLLER_AXIS_RIGHTY: name = "RightStickY"; value = -v; break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: name = "LeftTrigger"; value = std::max(0.0f, v); break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: name = "RightTrigger"; value = std::max(0.0f, v); break;
                default: break;
            }
            if (name != nullptr) pending_.push_back({K::Source, name, false, value});
            break;
        }
        default: break;
    }
}

// Delivers what handle gathered since the last call, keeping the order, so a press and release
// within one frame both arrive.
void SdlInput::pump(InputSource& into) {
    using K = Pending::Kind;
    for (const Pending& p : pending_) {
        switch (p.kind) {
            case K::Key: into.setKeyState(p.name, p.down); break;
            case K::Source: into.setAxisValue(p.name, p.value); break;
            case K::PointerDown: {
                const UiHit hit = ui_.pointerDown(p.point, p.pointer);
                if (p.mouse) {
                    // The position is set before the press, so game code reacting to Mouse0 sees
                    // where the click landed.
                    into.setPointerPosition(p.point);
                    const bool toUi = hit.hit();
                    // Remembered for the release: a click that began on a widget never presses
                    // Mouse0, so its release must not be sent to the game either.
                    mouseOnUi_[SDL_BUTTON_LEFT] = toUi;
                    if (!toUi) into.setKeyState(p.name, true);
                }
                break;
            }
            case K::PointerMove: ui_.pointerMove(p.point, p.pointer); break;
            case K::PointerUp:
                ui_.pointerUp(p.point, p.pointer);
                if (p.mouse) {
                    if (!mouseOnUi_[SDL_BUTTON_LEFT]) into.setKeyState(p.name, false);
                    mouseOnUi_[SDL_BUTTON_LEFT] = false;
                }
                break;
        }
    }
    pending_.clear();
    // Motion is "this frame's" movement: a quiet frame reads 0.
    const bool motion = mouseDx_ != 0.0f || mouseDy_ != 0.0f || wheel_ != 0.0f;
    // After a moving frame, one more write puts the axes back to 0; later quiet frames write
    // nothing. Motion of 5 and then none gives 5, 0 and no further writes.
    if (motion || hadMotion_) {
        into.setAxisValue("MouseX", mouseDx_);
        into.setAxisValue("MouseY", mouseDy_);
        into.setAxisValue("MouseWheel", wheel_);
    }
    hadMotion_ = motion;
    mouseDx_ = mouseDy_ = wheel_ = 0.0f;
    // Empty until the first mouse motion, so no made-up position is reported before then.
    if (pointer_) into.setPointerPosition(*pointer_);
}

}  // namespace rf::app
