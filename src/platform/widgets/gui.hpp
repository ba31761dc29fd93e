#pragma once
// Gui: immediate-mode drawing for OnGuiDraw hooks (crosshairs, lock-on markers, labels).
// Rectangles are in GUI space: pixels from the top-left corner of the screen, y down.
//
// Nothing is drawn here: each call records a GuiCommand into the frame's list on the Ui
// service of World::current(), which tests and the window renderer read after the frame.
// The list is cleared when the next frame starts. Without a World or a Ui service the calls
// record nothing (one log line per World).

#include <string>
#include <string_view>

#include "platform/widgets/rect.hpp"
#include "platform/widgets/ui_assets.hpp"

namespace rf {

// One recorded immediate-mode call.
struct GuiCommand {
    enum class Kind { Texture, Label, Box, Button };
    Kind kind = Kind::Label;
    Rect rect;            // GUI space
    std::string texture;  // Texture: the texture's asset name
    std::string text;     // Label, Box, Button: the caption
    Vec4 color{1.0f};     // Gui::color() at the time of the call
};

// The immediate-mode calls (all static: they find the Ui through World::current()).
class Gui {
public:
    // Draws a texture stretched over `rect`. An empty name or TextureRef draws nothing.
    static void drawTexture(const Rect& rect, std::string_view texture);
    static void drawTexture(const Rect& rect, const TextureRef& texture);
    // Draws text in `rect`.
    static void label(const Rect& rect, std::string_view text);
    // Draws a framed box with a caption.
    static void box(const Rect& rect, std::string_view text);
    // Draws a button; true when a tap released inside `rect` since the previous GUI pass and
    // no retained widget took it (each tap is taken by the first button that contains it).
    static bool button(const Rect& rect, std::string_view text);

    // Tint for the calls that follow; white at the start of every frame.
    static void setColor(const Vec4& color);
    static Vec4 color();

    // The screen size in pixels (1280 x 720 without a Ui service).
    static float screenWidth();
    static float screenHeight();
};

}  // namespace rf
