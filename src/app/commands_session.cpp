// Session commands: scenes, frames, time, the log, and the console itself.

#include <charconv>
#include <chrono>
#include <cmath>
#include <string>
#include <ostream>
#include <thread>

#include "app/console.hpp"
#include "app/console_commands.hpp"
#include "core/value.hpp"
#include "core/world.hpp"

namespace rf::app {

namespace {

// Parses and switches to the scene at once, then runs one frame so its objects have begun.
void loadScene(CommandCall& call) {
    const std::string& name = call.arg(0);
    std::vector<std::string> errors;
    auto desc = call.world.content().parseScene(name, errors);
    if (!desc) {
        for (const auto& e : errors) call.world.log().write("scene: " + e);
        call.world.log().write("scene: \"" + name + "\" failed to load; the current scene stays");
        std::string message = "scene \"" + name + "\" failed to load";
        if (!errors.empty()) message += ": " + errors.front();
        if (errors.size() > 1) message += " (and " + std::to_string(errors.size() - 1) + " more in the log)";
        call.fail(message);
    }
    call.world.switchToScene(*desc);
    call.console.stepFrames(1);
}


void frames(CommandCall& call) {
    const std::string& text = call.arg(0);
    long long n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || end != text.data() + text.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
        call.fail("the frame count must be a whole number, got \"" + text + "\"");
    if (ec == std::errc::result_out_of_range || n > call.console.maxFrames()) {
        if (text.front() == '-') call.fail("the frame count must not be negative");
        call.fail("the frame count must be at most " + std::to_string(call.console.maxFrames()) + ", got " + text);
    }
    if (n < 0) call.fail("the frame count must not be negative");
    call.console.stepFrames(n);
}

// Steps whole frames until at least `seconds` of real time have passed.
void wait(CommandCall& call) {
    const float seconds = call.floatArg(0, "the wait");
    if (seconds < 0.0f) call.fail("the wait must not be negative");
    const double ratio = static_cast<double>(seconds) / static_cast<double>(call.console.frameTime());
    // The tolerance keeps 1 s at 1/60 s frames to 60 frames despite float rounding.
    const double count = std::ceil(ratio - 1e-4);
    const long long bound = call.console.maxFrames();
    if (!(count <= static_cast<double>(bound))) {
        const double most = static_cast<double>(bound) * call.console.frameTime();
        call.fail("the wait must be at most " + formatFloat(static_cast<float>(most)) + " seconds (" +
                  std::to_string(bound) + " frames), got " + call.arg(0));
    }
    call.console.stepFrames(static_cast<long long>(count));
}

void showTime(CommandCall& call) {
    const Time& t = call.world.time();
    call.out << "game=" << formatFloat(t.gameTime) << " real=" << formatFloat(t.realTime)
             << " scale=" << formatFloat(t.timeScale) << '\n';
}

// The lines since the previous `log`; lines that left the bounded memory copy meanwhile are
// counted on a first line of their own.
void showLog(CommandCall& call) {
    std::size_t dropped = 0;
    const auto lines = call.world.log().takeNew(&dropped);
    if (dropped > 0)
        call.out << "log: " << dropped << (dropped == 1 ? " line" : " lines")
                 << " dropped from memory" << '\n';
    for (const auto& line : lines) call.out << line << '\n';
}

void help(CommandCall& call) {
    for (const Command* c : call.console.commands()) call.out << c->usage << "  -- " << c->summary << '\n';
}

// Steps frames until no asynchronous scene load runs, for at most `seconds` of real time. The
// parse runs on a worker thread, so how many frames it takes depends on the machine; scripts
// wait for the outcome instead of a guessed time.
void awaitLoad(CommandCall& call) {
    const float seconds = call.floatArg(0, "the longest wait");
    if (seconds < 0.0f) call.fail("the longest wait must not be negative");
    const double frameTime = static_cast<double>(call.console.frameTime());
    const auto limit = static_cast<long long>(std::ceil(static_cast<double>(seconds) / frameTime - 1e-4));
    for (long long i = 0; i < limit && call.world.asyncLoadRunning(); ++i) {
        call.console.stepFrames(1);
        // Frames run faster than the worker here; give it the time a frame would have taken.
        if (call.world.asyncLoadRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (call.world.asyncLoadRunning()) call.fail("the asynchronous scene load is still running");
}

}  // namespace

void addSessionCommands(Console& console) {
    console.add({"load", "load SCENE", "loads the scene at once and runs one frame", 1, 1, false, loadScene});
    console.add({"frames", "frames N", "runs N frames", 1, 1, false, frames});
    console.add({"wait", "wait SECONDS", "runs frames for that much real time", 1, 1, false, wait});
    console.add({"await-load", "await-load SECONDS",
                 "runs frames until the asynchronous scene load has finished (at most SECONDS)", 1, 1, false,
                 awaitLoad});
    console.add({"scene", "scene", "prints the loaded scene's name", 0, 0, false,
                 [](CommandCall& call) { call.out << call.world.sceneName() << '\n'; }});
    console.add({"time", "time", "prints game=G real=R scale=S", 0, 0, false, showTime});
    console.add({"log", "log", "prints the log lines written since the previous log", 0, 0, false, showLog});
    console.add({"echo", "echo [TEXT]", "prints the rest of the line", 0, 1, true,
                 [](CommandCall& call) { call.out << (call.args.empty() ? "" : call.arg(0)) << '\n'; }});
    console.add({"help", "help", "lists the commands", 0, 0, false, help});
    console.add({"quit", "quit", "ends the script or session", 0, 0, false,
                 [](CommandCall& call) { call.console.requestQuit(); }});
}

}  // namespace rf::app
