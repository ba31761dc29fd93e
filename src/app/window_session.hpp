#pragma once
// PlaySession: one open game window: the SDL window and GL context, the Runtime, the renderer,
// the widget painter and the input device, and the frame they run together.

#include <SDL.h>

#include <memory>
#include <string>

#include "app/window.hpp"
#include "platform/render/render.hpp"

namespace rf {
class GlRenderer;
}

namespace rf::app {

class Console;
class SdlInput;
class WidgetPainter;

// The SDL window and its GL 3.3 core context.
class GameWindow {
public:
    // Opens both; nullptr with `error` set when either cannot be had.
    static std::unique_ptr<GameWindow> open(const PlayOptions& options, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    SDL_Window* sdl() const { return window_; }
    // The drawable size in pixels.
    void drawableSize(int& width, int& height) const;
    void swap() { SDL_GL_SwapWindow(window_); }

private:
    GameWindow() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

class PlaySession {
public:
    // Builds the Runtime and everything that draws into `window`.
    PlaySession(GameWindow& window, PlayOptions options);
    ~PlaySession();

    World& world();
    Log& log();
    // Loads the first scene and draws the frame that brings it up; false (with the reasons on
    // `err`) when it cannot.
    bool loadFirstScene(std::ostream& err);

    // One frame of `dt` real seconds: events, the World's step, drawing, swap.
    void frame(float dt);
    // Frames at real time until the window closes.
    void runUntilClosed();
    // Draws the current state again without stepping (for screenshots).
    void redraw();
    // Writes what redraw() draws to a PNG; false (logged) when it cannot.
    bool screenshot(const std::string& path);
    // Asks the window to close after the current frame.
    void close() { closing_ = true; }
    bool closing() const { return closing_; }
    // Frames drawn and real seconds spent since the first frame.
    long long framesDrawn() const { return frames_; }
    double secondsRunning() const;

    // Script support: pushes a click at a screen point (bottom-left origin) or a key change
    // into SDL's event queue, so it takes the path a player's input takes.
    void pushClick(Vec2 screenPoint);
    bool pushKey(const std::string& keyName, bool down);
    // The mouse moving by (dx, dy) pixels, y up (with the mouse captured: looking around).
    void pushMouseMotion(float dx, float dy);
    // A finger touching, moving on or leaving the screen at a point (bottom-left origin).
    enum class TouchPhase { Down, Move, Up };
    void pushTouch(Vec2 screenPoint, TouchPhase phase, int finger);
    // A game controller's stick or trigger ("LeftStickX", "RightTrigger", ...: -1..1, y up)
    // or button ("GamepadA", ...: pressed when value is not 0); false for unknown names.
    bool pushGamepad(const std::string& name, float value);
    // Resizes the window (the layout follows at the next frame).
    void resize(int width, int height);

private:
    void pollEvents();
    void updateCapture();
    void onResize();

    GameWindow& window_;
    PlayOptions options_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<WidgetPainter> painter_;
    SdlInput* input_ = nullptr;  // owned by the Input service
    RenderFrame frame_;
    int width_ = 0, height_ = 0;
    bool closing_ = false;
    bool freed_ = false;          // Escape freed a captured pointer until the next click
    bool captured_ = false;
    Vec2 pointer_{-1.0f};          // bottom-left origin
    bool pointerDown_ = false;
    long long frames_ = 0;
    Uint64 startTicks_ = 0;
};

// Adds the window's console commands (click, key, screenshot, resize) for --script runs.
void addWindowCommands(Console& console, PlaySession& session);

}  // namespace rf::app
