// WidgetPainter: widgets and GUI calls through ImGui draw lists.
//
// Index
//   1. fonts and the ImGui context
//   2. shapes: rectangles, fills, text
//   3. canvases
//   4. immediate-mode GUI calls

#include "app/window_widgets.hpp"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

#include "core/log.hpp"
#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/render/renderer_gl.hpp"
#include "platform/widgets/widgets.hpp"

namespace rf::app {

namespace {

// Draws the game's widgets and GUI calls over the finished scene, using ImGui as a drawing library
// and none of its windows. Each paint starts an ImGui frame, walks the Ui's laid-out elements,
// then its GUI commands, adds their shapes to one background draw list and renders that through
// OpenGL. Later shapes cover earlier ones, so GUI calls lie over the canvases. Canvas rectangles
// have their origin at the bottom left and are flipped on the way, while GUI rectangles are used
// as they come. The constructor needs a current GL context, and so does the destructor.
constexpr float kFontPixels = 48.0f;  // atlas size; text scales from it
constexpr float kPi = 3.14159265358979f;

// ---- 2. shapes ----

ImU32 colour(Vec4 c) {
    // Clamping first keeps each channel within a byte, and adding 0.5 rounds to the nearest step:
    // 0.5 becomes 128.
    c = glm::clamp(c, Vec4(0.0f), Vec4(1.0f));
    return IM_COL32(int(c.r * 255.0f + 0.5f), int(c.g * 255.0f + 0.5f), int(c.b * 255.0f + 0.5f), int(c.a * 255.0f + 0.5f));
}

// Screen rectangle (bottom-left origin) to ImGui corners (top-left origin).
struct Box2 {
    // min is the upper left corner and max the lower right, since y grows downward here.
    ImVec2 min, max;
};
// The top edge, y + height, becomes the smaller y. On a screen 720 high, a rectangle at y 100 with
// height 50 spans 570 to 620.
Box2 toImGui(const Rect& r, float screenHeight) {
    return {ImVec2(r.x, screenHeight - (r.y + r.height)), ImVec2(r.x + r.width, screenHeight - r.y)};
}

// The point where a ray from the rectangle's centre at `angle` (0 up, clockwise) leaves it.
ImVec2 edgePoint(const Box2& b, ImVec2 centre, float angle) {
    // Takes the distance along the ray to the vertical sides and to the horizontal ones; the
    // shorter is where it leaves. In a 200 by 100 box at 45 degrees these are about 141 and 71, so
    // the ray ends on the top edge, 50 right of and 50 above the centre. The centre passed in must
    // be the middle of the box.
    const float dx = std::sin(angle), dy = -std::cos(angle);
    const float hw = (b.max.x - b.min.x) * 0.5f, hh = (b.max.y - b.min.y) * 0.5f;
    // A ray parallel to these sides never meets them; the huge distance avoids dividing by zero
    // and lets the other pair win.
    const float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
    const float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
    const float t = std::min(tx, ty);
    return ImVec2(centre.x + dx * t, centre.y + dy * t);
}

// A pie of the rectangle from `start` over `sweep` radians, clockwise, cut to the rectangle.
void radialFill(ImDrawList& dl, const Box2& b, ImVec2 centre, float start, float sweep, ImU32 c) {
    // One triangle covers at most a 32nd of pi, so a full turn takes 64. Neighbours share an edge
    // point, which leaves no gaps between them.
    const int steps = std::max(2, int(std::ceil(sweep / (kPi / 32.0f))));
    ImVec2 prev = edgePoint(b, centre, start);
    for (int i = 1; i <= steps; ++i) {
        const ImVec2 next = edgePoint(b, centre, start + sweep * float(i) / float(steps));
        dl.AddTriangleFilled(centre, prev, next, c);
        prev = next;
    }
}

void drawFilled(ImDrawList& dl, const Image& img, const Rect& rect, float screenHeight, ImU32 c) {
    const float amount = img.fillAmount();
    // An empty fill draws nothing, so radialFill is not asked for a sweep of zero.
    if (amount <= 0.0f) return;
    const Box2 b = toImGui(rect, screenHeight);
    switch (img.fillMethod) {
        case FillMethod::Horizontal:
        case FillMethod::Vertical: {
            // The rectangle is cut in screen coordinates first and flipped afterwards, so
            // filledRect works with y up.
            const Box2 f = toImGui(img.filledRect(rect), screenHeight);
            dl.AddRectFilled(f.min, f.max, c);
            return;
        }
        case FillMethod::Radial360: {
            const ImVec2 centre((b.min.x + b.max.x) * 0.5f, (b.min.y + b.max.y) * 0.5f);
            // Starts at the top and runs clockwise: an amount of 0.25 fills the quarter from the
            // top to the right.
            radialFill(dl, b, centre, 0.0f, 2.0f * kPi * amount, c);
            return;
        }
        case FillMethod::Radial180: {
            // Centred on the bottom edge, sweeping from the left over the top to the right.
            const ImVec2 centre((b.min.x + b.max.x) * 0.5f, b.max.y);
            // edgePoint needs its centre in the middle of the box, so the box is doubled downward.
            // The sweep stays in the upper half, which is the image's own rectangle.
            const Box2 doubled{b.min, ImVec2(b.max.x, b.max.y + (b.max.y - b.min.y))};
            radialFill(dl, doubled, centre, -kPi * 0.5f, kPi * amount, c);
            return;
        }
        case FillMethod::Radial90: {
            // Centred on the bottom-left corner, sweeping from up to the right.
            const ImVec2 centre(b.min.x, b.max.y);
            // Extended to the left and downward, which puts the corner in the middle; the quarter
            // swept, from up to right, is the image's own rectangle.
            const Box2 quad{ImVec2(b.min.x - (b.max.x - b.min.x), b.min.y), ImVec2(b.max.x, b.max.y + (b.max.y - b.min.y))};
            radialFill(dl, quad, centre, 0.0f, kPi * 0.5f * amount, c);
            return;
        }
    }
}

// The text's lines; with a `width` above 0 each line is also broken between words so that it
// fits the width (a single word wider than that keeps a line of its own).
std::vector<std::string> linesOf(const std::string& text, ImFont* font, float size, float width) {
    // Line breaks in the text are kept, blank lines between them included, but one at the very end
    // adds no line.
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (width <= 0.0f || font->CalcTextSizeA(size, 1e9f, 0.0f, line.c_str()).x <= width) {
            lines.push_back(line);
            continue;
        }
        // Greedy filling: words join the current line until the next would pass the width, then
        // that word starts a new line. Runs of spaces shrink to one in lines broken this way.
        std::string current;
        std::size_t at = 0;
        while (at < line.size()) {
            const std::size_t start = line.find_first_not_of(' ', at);
            if (start == std::string::npos) break;
            const std::size_t end = std::min(line.find(' ', start), line.size());
            const std::string word = line.substr(start, end - start);
            const std::string joined = current.empty() ? word : current + " " + word;
            // The width is not tested while current is empty, so an overlong word is taken as it
            // is and no empty line is put before it.
            if (!current.empty() && font->CalcTextSizeA(size, 1e9f, 0.0f, joined.c_str()).x > width) {
                lines.push_back(current);
                current = word;
            } else {
                current = joined;
            }
            at = end;
        }
        lines.push_back(current);
    }
    // Callers get at least one line, even for empty text.
    if (lines.empty()) lines.emplace_back();
    return lines;
}

// Text lines aligned in a box (ImGui corners); `wrap` breaks lines to the box's width.
void drawText(ImDrawList& dl, ImFont* font, float size, const Box2& b, TextAnchor anchor, const std::string& text, ImU32 c,
              bool wrap = false) {
    // Places the block of lines by the anchor's row and each line by its column. Nothing is
    // clipped, so text taller than its box runs past it.
    if (text.empty() || size <= 0.0f) return;
    const std::vector<std::string> lines = linesOf(text, font, size, wrap ? b.max.x - b.min.x : 0.0f);
    const float lineHeight = size * 1.15f;
    const float total = lineHeight * float(lines.size());
    // Relies on TextAnchor listing its values row by row, left to right: 7 gives column 1 and row
    // 2, lower centre.
    const int column = int(anchor) % 3;  // 0 left, 1 centre, 2 right
    const int row = int(anchor) / 3;     // 0 upper, 1 middle, 2 lower
    float y = row == 0 ? b.min.y : row == 1 ? (b.min.y + b.max.y - total) * 0.5f : b.max.y - total;
    for (const std::string& line : lines) {
        const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.0f, line.c_str());
        const float x = column == 0 ? b.min.x : column == 1 ? (b.min.x + b.max.x - extent.x) * 0.5f : b.max.x - extent.x;
        // Half of the extra line spacing goes above the glyphs, 1.5 pixels at size 20.
        dl.AddText(font, size, ImVec2(x, y + (lineHeight - size) * 0.5f), c, line.c_str());
        y += lineHeight;
    }
}

// The tint a button's state gives the image on its object.
Vec4 buttonTint(const Button& button, bool hovered, bool pressed) {
    // The disabled look comes first, so it holds under the pointer too. It also lowers alpha,
    // which the other tints leave at 1.
    if (!button.isInteractable()) return {0.6f, 0.6f, 0.6f, 0.6f};
    if (hovered && pressed) return {0.75f, 0.75f, 0.75f, 1.0f};
    if (hovered) return {0.9f, 0.9f, 0.9f, 1.0f};
    return Vec4(1.0f);
}

// The PNG path a sprite's manifest entry names, or "".
std::string spriteFile(const Image& img) {
    // A sprite without data, or whose entry has no text under "file", gives "", and the caller
    // then draws a plain rectangle.
    const AssetData* data = img.sprite.data();
    if (data == nullptr || !data->meta.is_object()) return "";
    auto it = data->meta.find("file");
    return it != data->meta.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace

// ---- 1. fonts and the ImGui context ----

std::string findUiFont() {
    // The first path that exists wins; "" tells the constructor to use the built-in font.
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                          "/usr/share/fonts/dejavu/DejaVuSans.ttf"})
        if (std::filesystem::is_regular_file(p)) return p;
    return "";
}

WidgetPainter::WidgetPainter(Log& log, GlRenderer& renderer) : log_(log), renderer_(renderer) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of ImGui's own windows is kept
    io.LogFilename = nullptr;
    const std::string file = findUiFont();
    if (!file.empty()) font_ = io.Fonts->AddFontFromFileTTF(file.c_str(), kFontPixels);
    // Reached both when no font file was found and when loading one gave nothing, so font_ is set
    // before any text is measured.
    if (font_ == nullptr) {
        log_.write("window: no DejaVu Sans font (install fonts-dejavu-core); text uses the built-in font");
        ImFontConfig config;
        config.SizePixels = 13.0f;
        font_ = io.Fonts->AddFontDefault(&config);
    }
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

WidgetPainter::~WidgetPainter() {
    // The OpenGL backend keeps its state in the ImGui context, so it has to shut down before that
    // context is destroyed.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
}

void WidgetPainter::paint(World& world, int width, int height, Vec2 pointer, bool pressed) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(width), float(height));
    // ImGui wants a time step above zero, while the World's can be 0, so a small floor is applied.
    io.DeltaTime = std::max(1e-4f, world.time().realDeltaTime);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    if (Ui* ui = world.service<Ui>()) {
        ImDrawList& dl = *ImGui::GetBackgroundDrawList();
        paintCanvases(world, *ui, dl, pointer, pressed);
        paintGui(*ui, dl);
    }
    // Outside the Ui test, so the frame begun above is finished even when there is no Ui.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// ---- 3. canvases ----

void WidgetPainter::paintCanvases(World&, Ui& ui, ImDrawList& dl, Vec2 pointer, bool pressed) {
    const float h = float(ui.screenHeight());
    // Tested once per paint; the loop compares the object found with each element's own to pick
    // the button to highlight.
    const UiHit hover = ui.hitTest(pointer);
    const SceneObject* hoveredButton = hover.handler.get();
    // Elements are painted in layout order, so a later one covers an earlier one.
    for (const UiElement& el : ui.layout()) {
        const SceneObject* o = el.object.get();
        if (o == nullptr || !o->activeInHierarchy() || el.alpha <= 0.0f) continue;
        const Box2 b = toImGui(el.rect, h);
        if (const Image* img = o->getComponent<Image>(); img != nullptr && img->isActiveAndEnabled()) {
            Vec4 c = img->color;
            // The tint multiplies the image's colour, alpha included: an alpha of 0.8 on a
            // disabled button becomes 0.48, and an element alpha of 0.5 then makes it 0.24.
            if (const Button* button = o->getComponent<Button>())
                c *= buttonTint(*button, o == hoveredButton, pressed && o == hoveredButton);
            c.a *= el.alpha;
            const ImU32 col = colour(c);
            const std::string file = spriteFile(*img);
            // 0 stands for no texture, in which case the image's colour fills the rectangle.
            const GLuint tex = file.empty() ? 0 : renderer_.texture(file);
            if (img->type == ImageType::Filled) {
                drawFilled(dl, *img, el.rect, h, col);
            } else if (tex != 0) {
                dl.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex)), b.min, b.max, ImVec2(0, 0),
                            ImVec2(1, 1), col);
            } else {
                dl.AddRectFilled(b.min, b.max, col);
            }
        }
        if (const Text* text = o->getComponent<Text>(); text != nullptr && text->isActiveAndEnabled()) {
            Vec4 c = text->color;
            c.a *= el.alpha;
            // Text grows with the vertical scale alone: font size 24 at a scale of 1.5 is drawn at
            // 36.
            const float scale = RectTransform::frameOf(*o).scale.y;
            const float size = float(text->fontSize) * scale;
            // Light text gets a dark drop shadow: HUD labels stand over a bright sky as well as
            // over the menus' dark panels.
            const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
            // Green weighs most: yellow comes to about 0.93 and gets a shadow, pure red at 0.21
            // does not.
            if (luminance > 0.5f) {
                // One pixel at size 24, three at size 60 (2.5 rounded), and never less than one.
                const float offset = std::max(1.0f, std::round(size / 24.0f));
                // Both corners move by the same amount, so the width is unchanged and the shadow's
                // lines break where the text's do.
                const Box2 shadow{ImVec2(b.min.x + offset, b.min.y + offset), ImVec2(b.max.x + offset, b.max.y + offset)};
                drawText(dl, font_, size, shadow, text->alignment, text->text, colour({0.0f, 0.0f, 0.0f, 0.75f * c.a}), true);
            }
            drawText(dl, font_, size, b, text->alignment, text->text, colour(c), true);
        }
    }
}

// ---- 4. immediate-mode GUI calls ----

void WidgetPainter::paintGui(Ui& ui, ImDrawList& dl) {
    // Follows the screen: 30 pixels at a height of 1080, and 14 at 504 or below.
    const float textSize = std::max(14.0f, float(ui.screenHeight()) / 36.0f);
    for (const GuiCommand& g : ui.guiCommands()) {
        // GUI rectangles already count y from the top, so they skip toImGui.
        const Box2 b{ImVec2(g.rect.x, g.rect.y), ImVec2(g.rect.x + g.rect.width, g.rect.y + g.rect.height)};
        const ImU32 tint = colour(g.color);
        switch (g.kind) {
            case GuiCommand::Kind::Texture: {
                const AssetData* data = nullptr;
                // Holds the asset until the end of the case, so data stays valid while the file
                // name is read from it.
                std::shared_ptr<const AssetData> asset;
                if (World* w = World::current()) asset = w->content().assets().acquire("textures", g.texture);
                data = asset.get();
                std::string file;
                if (data != nullptr && data->meta.is_object() && data->meta.contains("file") && data->meta["file"].is_string())
                    file = data->meta["file"].get<std::string>();
                const GLuint tex = file.empty() ? 0 : renderer_.texture(file);
                if (tex != 0)
                    dl.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex)), b.min, b.max, ImVec2(0, 0),
                                ImVec2(1, 1), tint);
                else
                    dl.AddRectFilled(b.min, b.max, tint);
                break;
            }
            case GuiCommand::Kind::Label:
                // GUI text is not wrapped to its rectangle; it breaks just at its own line ends.
                drawText(dl, font_, textSize, b, TextAnchor::UpperLeft, g.text, tint);
                break;
            case GuiCommand::Kind::Box:
            case GuiCommand::Kind::Button: {
                const Vec4 fill = g.kind == GuiCommand::Kind::Button ? Vec4(0.2f, 0.22f, 0.26f, 0.85f) : Vec4(0.1f, 0.1f, 0.12f, 0.6f);
                // The command's colour scales the fill and its alpha: a button at alpha 0.5 is
                // filled at 0.425. Fill, outline and text are added in this order so that the text
                // ends up on top.
                dl.AddRectFilled(b.min, b.max, colour(fill * g.color));
                dl.AddRect(b.min, b.max, colour(Vec4(0.85f, 0.85f, 0.85f, 1.0f) * g.color), 0.0f, 0, 2.0f);
                drawText(dl, font_, textSize, b, g.kind == GuiCommand::Kind::Box ? TextAnchor::UpperCenter : TextAnchor::MiddleCenter,
                         g.text, tint);
                break;
            }
        }
    }
}

}  // namespace rf::app
