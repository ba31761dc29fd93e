/*
 * Provides immediate-mode drawing on the current World's Ui, which is looked up at each call.
 * Drawing goes through put(), which records a command with the colour set at that moment, so
 * setColor() affects later commands only. Without a World or a Ui nothing is drawn, and the
 * queries return defaults.
 */
#include "platform/widgets/gui.hpp"

#include "core/statics.hpp"
#include "core/world.hpp"
#include "platform/widgets/ui.hpp"

namespace rf {

namespace {

Ui* currentUi() {
    World* world = World::current();
    if (world == nullptr) return nullptr;
    Ui* ui = world->service<Ui>();
    static StaticSlot<bool> warned(false);
    if (ui == nullptr && !*warned) {
        *warned = true;
        world->log().write("gui: no Ui service is installed; immediate-mode GUI calls draw nothing");
    }
    return ui;
}

// The texture name and text are copied into the command, because the views may refer to strings
// that end with the caller.
void put(GuiCommand::Kind kind, const Rect& rect, std::string_view texture, std::string_view text) {
    if (Ui* ui = currentUi())
        ui->record(GuiCommand{kind, rect, std::string(texture), std::string(text), ui->guiColor()});
}

}  // namespace

void Gui::drawTexture(const Rect& rect, std::string_view texture) {
    if (!texture.empty()) put(GuiCommand::Kind::Texture, rect, texture, {});
}

void Gui::drawTexture(const Rect& rect, const TextureRef& texture) { drawTexture(rect, texture.name()); }

void Gui::label(const Rect& rect, std::string_view text) { put(GuiCommand::Kind::Label, rect, {}, text); }

void Gui::box(const Rect& rect, std::string_view text) { put(GuiCommand::Kind::Box, rect, {}, text); }

bool Gui::button(const Rect& rect, std::string_view text) {
    Ui* ui = currentUi();
    if (ui == nullptr) return false;
    // Recorded before the click is taken, so the button is also drawn in the pass that reports its
    // click.
    put(GuiCommand::Kind::Button, rect, {}, text);
    return ui->takeGuiClick(rect);
}

void Gui::setColor(const Vec4& color) {
    if (Ui* ui = currentUi()) ui->setGuiColor(color);
}

Vec4 Gui::color() {
    Ui* ui = currentUi();
    // Without a Ui the colour reads as 1 in all four components.
    return ui ? ui->guiColor() : Vec4(1.0f);
}

float Gui::screenWidth() {
    World* world = World::current();
    return world ? Ui::screenSizeOf(*world).x : float(Ui::kDefaultWidth);
}

float Gui::screenHeight() {
    World* world = World::current();
    return world ? Ui::screenSizeOf(*world).y : float(Ui::kDefaultHeight);
}

}  // namespace rf
