// `routefire play`: the window, the session's frame and the run from start to close.
//
// Index
//   1. the window and its GL context
//   2. the session: building, events, the frame
//   3. runPlay

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string_view>

#include "app/console.hpp"
#include "app/console_commands.hpp"
#include "app/game_settings.hpp"
#include "app/window_audio.hpp"
#include "app/window_input.hpp"
#include "app/window_session.hpp"
#include "app/window_widgets.hpp"
#include "core/world.hpp"
#include "platform/app/app.hpp"
#include "platform/audio/audio.hpp"
#include "platform/input/input.hpp"
#include "platform/render/renderer_gl.hpp"
#include "platform/widgets/widgets.hpp"

namespace rf::app {

namespace {

// Opens the SDL window with its GL context, builds a game session on it and runs frames until
// something sets closing_. runPlay drives it all: it opens the window, loads the first scene, runs
// an optional script, then loops and may save a screenshot. A frame polls SDL's events, settles
// the mouse capture, steps the World, draws the scene with the widgets over it, and swaps. The
// push methods put events into SDL's queue, where the same polling picks them up as a player's.
// The window has to outlive the session, whose GL objects are freed while the context is current.
constexpr float kMaxFrameSeconds = 0.1f;  // a stall (a load, a dragged window) is not a time jump
constexpr float kFirstFrameSeconds = 1.0f / 60.0f;
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 16384;

// The device "audio.device" names: "sdl" (default) or "null".
std::unique_ptr<AudioDevice> audioDeviceFor(World& world) {
    // Loads the settings itself instead of asking the App service, so it needs just the World's
    // log and content. Any value other than "null" gives the SDL device.
    Settings settings(world.log());
    settings.load(world.content().dir() + "/settings.json", Settings::defaultUserPath());
    if (settings.getString("audio.device", "sdl") == "null") return std::make_unique<NullAudioDevice>();
    return std::make_unique<SdlAudioDevice>(world.log(), world.content().dir());
}

}  // namespace

// "1280x720" fills three fields; the fourth catches trailing text, so "1280x720p" fills four and
// is refused. width and height are written on success alone, so a caller's defaults survive bad
// text.
bool parseWindowSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return false;
    if (w < kMinWindowSide || h < kMinWindowSide || w > kMaxWindowSide || h > kMaxWindowSide) return false;
    width = w;
    height = h;
    return true;
}

// ---- 1. the window and its GL context ----

std::unique_ptr<GameWindow> GameWindow::open(const PlayOptions& options, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError() + " (is a display available?)";
        return nullptr;
    }
    // Without a display SDL falls back to drawing off screen, where nobody sees the game: that
    // counts as no display unless asked for by name (SDL_VIDEODRIVER=offscreen).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") &&
        (asked == nullptr || std::string_view(asked) != driver)) {
        // No GameWindow exists yet whose destructor would shut SDL down, so this exit does it.
        SDL_Quit();
        error = "cannot open a window: no display (set DISPLAY, or run under xvfb-run)";
        return nullptr;
    }
    // Keeps SDL from reporting touches as mouse events too; otherwise a finger would arrive twice,
    // as a touch and as the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The attributes count for windows created afterwards, so they are set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // From here on w owns what has been opened: an early return runs its destructor, which skips
    // null members and quits SDL.
    std::unique_ptr<GameWindow> w(new GameWindow());
    w->window_ = SDL_CreateWindow("routefire", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
    if (w->window_ == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_ == nullptr) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // epoxy gives ten times the major version plus the minor, so 3.3 reads as 33, and 21 is
    // reported as 2.1.
    if (epoxy_gl_version() < 33) {
        error = "no OpenGL 3.3 core context (the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10) + ")";
        return nullptr;
    }
    // Swaps wait for the display's refresh where the driver allows it; runUntilClosed has no sleep
    // of its own to pace it.
    SDL_GL_SetSwapInterval(1);
    return w;
}

// The context goes before its window, and SDL_Quit comes last because both calls need SDL's video
// system.
GameWindow::~GameWindow() {
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void GameWindow::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

// ---- 2. the session ----

PlaySession::PlaySession(GameWindow& window, PlayOptions options) : window_(window), options_(std::move(options)) {
    // Both run options have to be in place before the Runtime is built from them.
    options_.run.windowed = true;
    options_.run.audioDevice = audioDeviceFor;
    runtime_ = std::make_unique<Runtime>(options_.run);
    World& w = runtime_->world();
    installRenderEffects(w);
    if (App* app = w.service<App>()) {
        if (Audio* audio = w.service<Audio>()) audio->setMasterVolume(app->settings().getFloat("audio.masterVolume", 1.0f));
    }
    renderer_ = std::make_unique<GlRenderer>(log(), w.content().dir(), &w.content().assets());
    painter_ = std::make_unique<WidgetPainter>(log(), *renderer_);
    Ui& ui = *w.service<Ui>();
    auto device = std::make_unique<SdlInput>(ui);
    // The plain pointer is taken before the device moves into the Input service, so input_ must
    // not be used once the World is gone.
    input_ = device.get();
    w.service<Input>()->addDevice(std::move(device));
    onResize();
    // Taken last, so the time spent building the session does not lower the reported frame rate.
    startTicks_ = SDL_GetPerformanceCounter();
}

PlaySession::~PlaySession() {
    // The World goes before the GL objects, while the context is still current.
    runtime_.reset();
    painter_.reset();
    renderer_.reset();
}

World& PlaySession::world() { return runtime_->world(); }
Log& PlaySession::log() { return runtime_->log(); }

bool PlaySession::loadFirstScene(std::ostream& err) {
    // A scene named in the options wins over the one in the settings.
    std::string scene = options_.scene;
    if (scene.empty()) {
        if (App* app = world().service<App>()) scene = firstSceneOf(app->settings());
    }
    if (scene.empty()) {
        err << "routefire play: no first scene: set \"game\": {\"firstScene\": ...} in settings.json or pass --scene\n";
        return false;
    }
    // Empties the log's new lines first, so that a failure prints just what this load wrote.
    log().takeNew();
    if (!world().loadScene(scene)) {
        err << "routefire play: scene \"" << scene << "\" failed to load\n";
        for (const auto& line : log().takeNew()) err << "  " << line << '\n';
        return false;
    }
    // The load happens at the end of a frame: draw that frame, so the scene is up (and its
    // objects have begun) before any input or script line reaches it.
    frame(kFirstFrameSeconds);
    return true;
}

// width_ and height_ serve the drawing and the y flips, so they change together with the Ui's
// screen size.
void PlaySession::onResize() {
    window_.drawableSize(width_, height_);
    if (Ui* ui = world().service<Ui>()) ui->setScreenSize(width_, height_);
}

// Updates the session's own state, then hands the event to SdlInput, which queues it for the
// World's step. A break leaves just the switch and still reaches handle(); the one continue skips
// it.
void PlaySession::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT: closing_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) onResize();
                break;
            case SDL_KEYDOWN:
                // updateCapture acts on this mark in the same frame. The key itself still goes on
                // to the input device.
                if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE && captured_) freed_ = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                // The click that takes the pointer back is not a shot.
                if (freed_ && !captured_ && cursorLockWanted(world())) {
                    freed_ = false;
                    // The press never reaches the input device, and updateCapture takes the mouse
                    // back later in this frame.
                    continue;
                }
                if (e.button.button == SDL_BUTTON_LEFT) pointerDown_ = true;
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) pointerDown_ = false;
                break;
            // SDL counts y from the top, pointer_ from the bottom: at a height of 720, y 100
            // becomes 620.
            case SDL_MOUSEMOTION: pointer_ = Vec2(float(e.motion.x), float(height_ - e.motion.y)); break;
            default: break;
        }
        input_->handle(e);
    }
}

void PlaySession::updateCapture() {
    const bool wanted = cursorLockWanted(world());
    // Forgets an earlier Escape once the game stops asking for the lock, so its next request
    // captures at once, without waiting for a click.
    if (!wanted) freed_ = false;
    const bool capture = wanted && !freed_;
    if (capture == captured_) return;
    captured_ = capture;
    SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
    input_->setCaptured(capture);
}

void PlaySession::redraw() {
    // The scene is drawn first, the widgets over it. A captured mouse is passed as (-1, -1), a
    // point off the screen, so that it hovers over nothing.
    gatherFrame(world(), width_, height_, frame_);
    renderer_->draw(frame_);
    painter_->paint(world(), width_, height_, captured_ ? Vec2(-1.0f) : pointer_, pointerDown_);
}

// Events and capture come before the step so that the World acts on them in this frame, and
// drawing follows so that the picture shows the result. A dt of 0.25 is cut to 0.1 and a negative
// one becomes 0.
void PlaySession::frame(float dt) {
    pollEvents();
    updateCapture();
    world().step(std::clamp(dt, 0.0f, kMaxFrameSeconds));
    redraw();
    window_.swap();
    ++frames_;
}

double PlaySession::secondsRunning() const {
    return double(SDL_GetPerformanceCounter() - startTicks_) / double(SDL_GetPerformanceFrequency());
}

void PlaySession::runUntilClosed() {
    // Starting the clock here keeps the time of a load or script out of the first dt. closing_ is
    // tested before each frame: a session already closed draws none here, and a close during a
    // frame lets it finish.
    Uint64 last = SDL_GetPerformanceCounter();
    while (!closing_) {
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = float(double(now - last) / double(SDL_GetPerformanceFrequency()));
        last = now;
        frame(dt);
    }
}

bool PlaySession::screenshot(const std::string& path) {
    // A swap leaves the back buffer undefined, so the picture is drawn afresh and not swapped.
    // glFinish waits for it to be complete before the pixels are read.
    redraw();
    glFinish();
    return writeFramebufferPng(path, width_, height_, log());
}

void PlaySession::pushClick(Vec2 screenPoint) {
    SDL_Event e{};
    // Back to SDL's top-left origin: at a height of 720, y 620 is sent as 100, which pollEvents
    // turns into 620 again.
    const int x = int(screenPoint.x), y = height_ - int(screenPoint.y);
    // The motion goes first, so the pointer is already at the point when the press arrives.
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window_.sdl());
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event b{};
        b.type = type;
        b.button.windowID = e.motion.windowID;
        b.button.button = SDL_BUTTON_LEFT;
        b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        b.button.clicks = 1;
        b.button.x = x;
        b.button.y = y;
        SDL_PushEvent(&b);
    }
}

bool PlaySession::pushKey(const std::string& keyName, bool down) {
    // Tries the scancodes in rising order, so if two share a name the lower one is sent. Without a
    // match nothing is pushed.
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        const char* name = keyNameOf(SDL_Scancode(code));
        if (name == nullptr || keyName != name) continue;
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(window_.sdl());
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = SDL_Scancode(code);
        e.key.keysym.sym = SDL_GetKeyFromScancode(SDL_Scancode(code));
        SDL_PushEvent(&e);
        return true;
    }
    return false;
}

void PlaySession::pushMouseMotion(float dx, float dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window_.sdl());
    // pointer_ is (-1, -1) until a first motion event; the middle of the window then serves as the
    // start.
    const Vec2 at = pointer_.x >= 0.0f ? pointer_ : Vec2(float(width_) * 0.5f, float(height_) * 0.5f);
    e.motion.xrel = int(std::lround(dx));
    // dy counts upward, SDL downward. At a height of 720 with the pointer at y 620, a dy of 20
    // gives yrel -20 and y 80, which pollEvents reads as 640.
    e.motion.yrel = -int(std::lround(dy));
    e.motion.x = int(at.x) + e.motion.xrel;
    e.motion.y = height_ - int(at.y) + e.motion.yrel;
    SDL_PushEvent(&e);
}

void PlaySession::pushTouch(Vec2 screenPoint, TouchPhase phase, int finger) {
    SDL_Event e{};
    e.type = phase == TouchPhase::Down ? SDL_FINGERDOWN : phase == TouchPhase::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.windowID = SDL_GetWindowID(window_.sdl());
    // SDL's touch points are 0..1 across the window, y down.
    e.tfinger.x = screenPoint.x / float(std::max(1, width_));
    // std::max avoids a division by zero. A point at y 180 in a height of 720 gives 1 - 0.25 =
    // 0.75.
    e.tfinger.y = 1.0f - screenPoint.y / float(std::max(1, height_));
    e.tfinger.pressure = phase == TouchPhase::Up ? 0.0f : 1.0f;
    SDL_PushEvent(&e);
}

bool PlaySession::pushGamepad(const std::string& name, float value) {
    // Ties a key name to SDL's axis and to the direction that axis counts in.
    struct Axis {
        const char* name;
        SDL_GameControllerAxis axis;
        float sign;  // SDL's sticks point down for positive y
    };
    static constexpr Axis kAxes[] = {
        {"LeftStickX", SDL_CONTROLLER_AXIS_LEFTX, 1.0f},        {"LeftStickY", SDL_CONTROLLER_AXIS_LEFTY, -1.0f},
        {"RightStickX", SDL_CONTROLLER_AXIS_RIGHTX, 1.0f},      {"RightStickY", SDL_CONTROLLER_AXIS_RIGHTY, -1.0f},
        {"LeftTrigger", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f}, {"RightTrigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f},
    };
    SDL_Event e{};
    for (const Axis& a : kAxes) {
        if (name != a.name) continue;
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = Uint8(a.axis);
        // LeftStickY at 1 is sent as -32767, LeftStickX at 0.5 as 16384. The clamp keeps the
        // result within 16 bits.
        e.caxis.value = Sint16(std::lround(std::clamp(value * a.sign, -1.0f, 1.0f) * 32767.0f));
        SDL_PushEvent(&e);
        return true;
    }
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const char* n = gamepadButtonNameOf(SDL_GameControllerButton(b));
        if (n == nullptr || name != n) continue;
        const bool down = value != 0.0f;
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = Uint8(b);
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
        return true;
    }
    return false;
}

void PlaySession::resize(int width, int height) {
    SDL_SetWindowSize(window_.sdl(), width, height);
    // Without a window manager the size applies at once; take it now as well.
    onResize();
}

// ---- 3. runPlay ----

int runPlay(PlayOptions options, std::ostream& out, std::ostream& err) {
    // Returns 2 when no window opens, 1 when the first scene fails to load or just the screenshot
    // fails, and otherwise the script's status, or 0 without a script.
    std::string error;
    std::unique_ptr<GameWindow> window = GameWindow::open(options, error);
    if (!window) {
        err << "routefire play: " << error << '\n';
        return 2;
    }
    int status = 0;
    {
        // Lives in an inner block, so the session ends before the window and its context do, on
        // the early return too.
        PlaySession session(*window, options);
        if (!session.loadFirstScene(err)) return 1;
        if (!options.script.empty()) {
            std::ifstream file(options.script);
            Console console(session.world());
            installConsoleCommands(console);
            addWindowCommands(console, session);
            // Script frames run through the session, so they poll events and draw like the others.
            // Closing the window also asks the console to quit.
            console.setFrameStepper([&](float dt) {
                session.frame(dt);
                if (session.closing()) console.requestQuit();
            });
            status = runConsole(console, file, out, err, ConsoleSession{true, nullptr});
            // A script that quits or fails makes runUntilClosed return at once; one that merely
            // ends leaves the window open for play.
            if (console.quitRequested() || status != 0) session.close();
        }
        session.runUntilClosed();
        if (!options.screenshot.empty() && !session.screenshot(options.screenshot)) {
            err << "routefire play: cannot write the screenshot \"" << options.screenshot << "\"\n";
            // A failure the script has already reported keeps its own status.
            status = status == 0 ? 1 : status;
        }
        const double seconds = session.secondsRunning();
        err << "routefire play: " << session.framesDrawn() << " frames in " << seconds << " s";
        if (seconds > 0.0) err << " (" << double(session.framesDrawn()) / seconds << " frames a second)";
        err << '\n';
    }
    return status;
}

}  // namespace rf::app
