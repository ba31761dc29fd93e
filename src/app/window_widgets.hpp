#pragma once
// WidgetPainter: draws every Canvas tree and the frame's immediate-mode GUI calls through Dear
// ImGui's draw lists, over the 3D view.
//
//   Image        its rectangle in colour x tint x the CanvasGroup alpha; a sprite whose
//                manifest entry names a PNG ("file") is drawn textured; Filled images show
//                their fill (Horizontal, Vertical, and radial fills cut as a pie, clockwise
//                from the top for Radial360)
//   Text         its lines at fontSize x the canvas scale, broken between words to the
//                rectangle's width and aligned in it; light text casts a dark drop shadow so
//                that it reads over a bright 3D view
//   Button       the Image on its object is tinted by state: hovered 0.9, pressed 0.75,
//                not interactable 0.6 at 60 % opacity
//   Slider       its fill and handle are widgets of their own and draw as such
//   Gui calls    Texture, Label (white text), Box and Button (a dark framed box, centred caption)
// Widgets are laid out by the Ui (Canvas scaling from the reference resolution), so a resized
// window keeps the layout. Text uses DejaVu Sans from fonts-dejavu-core; without it ImGui's
// built-in font is used with one log line.

#include <string>

#include "core/math.hpp"

struct ImDrawList;
struct ImFont;

namespace rf {
class GlRenderer;
class Log;
class Ui;
class World;
}  // namespace rf

namespace rf::app {

// The font file the widgets use, or "" when none of the usual places has it.
std::string findUiFont();

class WidgetPainter {
public:
    // Creates the ImGui context and its OpenGL backend (needs the current GL context).
    WidgetPainter(Log& log, GlRenderer& renderer);
    ~WidgetPainter();
    WidgetPainter(const WidgetPainter&) = delete;
    WidgetPainter& operator=(const WidgetPainter&) = delete;

    // Draws the widgets and GUI calls of `world` on a `width` x `height` screen. `pointer`
    // (bottom-left origin) and `pressed` give the hovered and pressed button states.
    void paint(World& world, int width, int height, Vec2 pointer, bool pressed);

private:
    void paintCanvases(World& world, Ui& ui, ImDrawList& dl, Vec2 pointer, bool pressed);
    void paintGui(Ui& ui, ImDrawList& dl);

    Log& log_;
    GlRenderer& renderer_;
    ImFont* font_ = nullptr;
};

}  // namespace rf::app
