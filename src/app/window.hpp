#pragma once
// `routefire play`: the game in a window (SDL2, OpenGL 3.3 core through epoxy, Dear ImGui).
//
// Start-up: opens the window and its GL context (exit 2 with a clear message when there is no
// display or no GL 3.3), builds the Runtime as console runs do but with the SDL audio device
// (settings "audio.device": "sdl", or "null" for silence) and real address opening, installs
// the renderer's effects, the SDL input device and the widget painter, then loads the first
// scene: --scene NAME, else settings "game.firstScene".
//
// Each frame: SDL events -> World::step (real time, at most 0.1 s a frame) -> the 3D view ->
// widgets and GUI calls -> swap. --script FILE runs console lines against the live window
// first, every stepped frame drawn (frames at the console's 1/60 s, so runs repeat); `quit`
// closes the window, otherwise play goes on when the script ends. A failing line closes the
// window with exit status 1. --screenshot FILE writes the last frame drawn before closing.

#include <iosfwd>
#include <string>

#include "app/runtime.hpp"

namespace rf::app {

struct PlayOptions {
    RunOptions run;            // content, prefs, seed, echo-log
    int width = 1280;          // window size in pixels (--size WxH)
    int height = 720;
    bool fullscreen = false;   // the desktop's resolution instead
    std::string scene;         // "" : the settings' game.firstScene
    std::string script;        // console lines to run against the window ("" : none)
    std::string screenshot;    // PNG of the last frame ("" : none)
};

// Reads "WxH" (both 64..16384); false when it does not parse.
bool parseWindowSize(const std::string& text, int& width, int& height);

// Runs the game in a window until it is closed. Exit status: 0 closed normally, 1 a script line
// or the first scene failed, 2 no window could open.
int runPlay(PlayOptions options, std::ostream& out, std::ostream& err);

}  // namespace rf::app
