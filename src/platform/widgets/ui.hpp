#pragma once
// Ui: the screen the widgets live on. It knows the screen size, lays out every canvas, finds
// what a tap hits, delivers taps and drags to buttons, sliders and event triggers, and holds
// the frame's immediate-mode GUI commands.
//
// Hit testing follows the usual UI rules, so content built the common way behaves as expected:
//   - raycast targets are active widgets (objects with a RectTransform under a Canvas) that
//     carry an enabled Image or Text with raycastTarget, or a Button, Slider or EventTrigger;
//   - a target under a CanvasGroup with blocksRaycasts false is skipped (taps pass through);
//   - of the targets whose screen rectangle contains the point, the one drawn last (topmost)
//     is hit, and it blocks everything below it, even when it reacts to nothing;
//   - the hit goes to the nearest object at or above the target (within its canvas) that has
//     a Button, Slider or EventTrigger; a Button or Slider there takes it only when
//     isInteractable(), an EventTrigger always.
// Screen points are pixels from the bottom-left corner.
//
// A tap that hits nothing is no error: it returns an empty UiHit and writes no log line
// (players tap empty screen all the time); it is offered to Gui::button instead.

#include <map>
#include <vector>

#include "core/object.hpp"
#include "core/ref.hpp"
#include "core/service.hpp"
#include "platform/widgets/button.hpp"
#include "platform/widgets/event_trigger.hpp"
#include "platform/widgets/gui.hpp"
#include "platform/widgets/rect.hpp"
#include "platform/widgets/slider.hpp"

namespace rf {

class World;

// One widget as laid out this moment, in draw order.
struct UiElement {
    Ref<SceneObject> object;
    Rect rect;                    // screen pixels, bottom-left origin
    float alpha = 1.0f;           // product of the CanvasGroup alphas above
    bool interactable = true;     // every CanvasGroup above allows interaction
    bool blocksRaycasts = true;   // every CanvasGroup above lets taps reach it
    bool raycastTarget = false;   // it can catch taps (see the rules above)
    int depth = 0;                // 0 for a root canvas's own object
};

// What a screen point hits.
struct UiHit {
    Ref<SceneObject> target;       // topmost raycast target; empty: nothing there
    Ref<SceneObject> handler;      // it or its nearest ancestor with a Button, Slider or EventTrigger
    Ref<Button> button;            // the handler's Button, when it is interactable
    Ref<Slider> slider;            // the handler's Slider, when it is interactable
    Ref<EventTrigger> trigger;     // the handler's EventTrigger
    bool hit() const { return target.get() != nullptr; }
    // Something under the point reacts.
    bool reacts() const { return button.get() || slider.get() || trigger.get(); }
};

// The screen service (see above).
class Ui : public Service {
public:
    // The screen size used when none (or an unusable one) is given.
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    // A screen of the given size in pixels (refused sizes: see setScreenSize).
    Ui(World& world, int screenWidth, int screenHeight);

    // The screen size in pixels.
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    Vec2 screenSize() const { return {float(width_), float(height_)}; }
    // Sizes that are not positive are refused with a log line; returns whether it changed.
    bool setScreenSize(int width, int height);
    // The screen size of `world`'s Ui, or 1280 x 720 when it has none.
    static Vec2 screenSizeOf(const World& world);

    // Every widget of every canvas, in draw order (bottom first).
    std::vector<UiElement> layout() const;
    // What a tap at `screenPoint` would reach.
    UiHit hitTest(Vec2 screenPoint) const;

    // Pointer input (touch or mouse button), one state per pointer id.
    // Press: sliders jump to the point, event triggers get onPointerDown.
    UiHit pointerDown(Vec2 screenPoint, int pointer = 0);
    // Drag: a slider pressed by this pointer follows it.
    void pointerMove(Vec2 screenPoint, int pointer = 0);
    // Release: the pressed event trigger gets onPointerUp; the pressed button is clicked when
    // the release hits it again; a press that hit nothing is offered to Gui::button.
    UiHit pointerUp(Vec2 screenPoint, int pointer = 0);
    // Press and release at one point; returns what the press hit.
    UiHit tap(Vec2 screenPoint, int pointer = 0);

    // --- immediate-mode GUI (see gui.hpp) ---
    // This frame's commands, in call order; cleared when the next frame starts.
    const std::vector<GuiCommand>& guiCommands() const { return gui_; }
    // Appends a command (Gui calls this).
    void record(GuiCommand command);
    // The tint Gui calls record with.
    Vec4 guiColor() const { return guiColor_; }
    void setGuiColor(const Vec4& c) { guiColor_ = c; }
    // Takes the first pending GUI tap inside `guiRect` (GUI space); false when there is none.
    bool takeGuiClick(const Rect& guiRect);

    // Clears the GUI commands and colour of the previous frame.
    void onFrameStart(World&) override;
    // Drops GUI taps no Gui::button took.
    void onGuiFrame(World&) override;
    // Forgets pressed widgets and pending GUI taps.
    void onSceneUnloading(World&) override;

private:
    struct Press {
        Ref<SceneObject> handler;
        Ref<Button> button;
        Ref<Slider> slider;
        Ref<EventTrigger> trigger;
        bool hitNothing = false;
    };

    World& world_;
    int width_;
    int height_;
    std::map<int, Press> presses_;
    std::vector<GuiCommand> gui_;
    std::vector<Vec2> guiClicks_;  // GUI space, waiting for Gui::button
    Vec4 guiColor_{1.0f};
};

// Adds the Ui service to `world` with a screen of `screenWidth` x `screenHeight` pixels
// (refused sizes fall back to 1280 x 720 with a log line).
Ui& installUi(World& world, int screenWidth = Ui::kDefaultWidth, int screenHeight = Ui::kDefaultHeight);

}  // namespace rf
