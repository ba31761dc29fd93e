/*
 * Turns the command line into one of five subcommands and an exit code. The options are bound to
 * local variables, which parsing fills in; the first branch whose subcommand was parsed then hands
 * them on. The exec and console subcommands share one path, runSession, and differ only in the
 * input stream and the session settings. Usage problems, such as a bad flag or an absent content
 * directory, give kExitUsage, while work that started and went wrong gives kExitFailed.
 */
#include "app/command_line.hpp"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "app/check_content.hpp"
#include "app/console.hpp"
#include "app/console_commands.hpp"
#include "app/interrupt.hpp"
#include "app/runtime.hpp"
#include "app/window.hpp"
#include "app/sim_runner.hpp"

namespace rf::app {

namespace {

// Binds the flags common to exec and console straight to the fields of run, so run must outlive
// the parse.
void addRunFlags(CLI::App* cmd, RunOptions& run) {
    cmd->add_option("--content", run.contentDir, "content directory (default: $ROUTEFIRE_CONTENT or the shipped content)")
        ->check(CLI::ExistingDirectory);
    cmd->add_option("--prefs", run.prefsPath, "preferences file (default: $XDG_DATA_HOME/routefire/prefs.sqlite3)");
    cmd->add_option("--seed", run.seed, "seed of the World's random numbers")->check(CLI::NonNegativeNumber);
    cmd->add_option("--frame-time", run.frameTime, "real seconds per frame")->capture_default_str();
    cmd->add_flag("--echo-log", run.echoLog, "also print log lines on standard error");
}

// Checks what CLI11 cannot; prints the problem and returns false.
bool validRun(RunOptions& run, std::ostream& err) {
    // Written as a negated comparison so that NaN fails too, since NaN > 0 is false; infinity
    // passes that test and is caught by isfinite.
    if (!(run.frameTime > 0.0f) || !std::isfinite(run.frameTime)) {
        err << "routefire: --frame-time must be a positive number of seconds\n";
        return false;
    }
    // The default is filled in before the directory test, because the parser's ExistingDirectory
    // check only sees a value given with --content.
    if (run.contentDir.empty()) run.contentDir = defaultContentDir();
    if (!std::filesystem::is_directory(run.contentDir)) {
        err << "routefire: no content directory \"" << run.contentDir << "\"\n";
        return false;
    }
    return true;
}

int runSession(RunOptions run, std::istream& in, std::ostream& out, std::ostream& err, const ConsoleSession& session) {
    // Must come before the move below: it may fill in run.contentDir, which the Runtime then
    // receives.
    if (!validRun(run, err)) return kExitUsage;
    try {
        Runtime runtime(std::move(run));
        // The frame time is read back from the runtime because run has been moved from by now.
        Console console(runtime.world(), runtime.options().frameTime);
        installConsoleCommands(console);
        return runConsole(console, in, out, err, session) == 0 ? kExitOk : kExitFailed;
    } catch (const std::exception& e) {
        // Commands and hooks catch their own faults; this is the last line before a crash.
        err << "routefire: " << e.what() << '\n';
        return kExitFailed;
    }
}

int runCheck(std::string dir, std::ostream& out, std::ostream& err) {
    if (dir.empty()) dir = defaultContentDir();
    if (!std::filesystem::is_directory(dir)) {
        err << "routefire: no content directory \"" << dir << "\"\n";
        return kExitUsage;
    }
    const auto errors = checkContent(dir);
    // Error lines go to out and the summary to err, so the list can be piped or counted by itself.
    for (const auto& e : errors) out << e << '\n';
    if (errors.empty()) {
        err << "check-content: no errors in " << dir << '\n';
        return kExitOk;
    }
    err << "check-content: " << errors.size() << (errors.size() == 1 ? " error" : " errors") << " in " << dir << '\n';
    return kExitFailed;
}

}  // namespace

int runCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err) {
    CLI::App app{"routefire: a single-player first-person shooter for phones, on desktop Linux", "routefire"};
    app.set_version_flag("--version", "routefire " ROUTEFIRE_VERSION);
    // Exactly one subcommand has to be given; with none, parsing fails and the usage exit code is
    // returned.
    app.require_subcommand(1);

    // One object can serve both exec and console, as only one of them is parsed in a run.
    RunOptions run;
    std::string script;
    auto* exec = app.add_subcommand("exec", "runs a console script; stops at the first failing line (exit 1)");
    exec->add_option("FILE", script, "the script")->required()->check(CLI::ExistingFile);
    addRunFlags(exec, run);
    auto* console = app.add_subcommand("console", "reads console commands from standard input");
    addRunFlags(console, run);
    std::string checkDir;
    auto* check = app.add_subcommand("check-content", "validates every content file; one line per error (exit 1)");
    check->add_option("--content", checkDir, "content directory (default: the shipped content)")
        ->check(CLI::ExistingDirectory);
    PlayOptions playOptions;
    // Kept as text during parsing and split into width and height only once play is chosen, so a
    // bad size gets its own message.
    std::string size = "1280x720";
    auto* play = app.add_subcommand("play", "the game in a window");
    play->add_option("--content", playOptions.run.contentDir, "content directory (default: $ROUTEFIRE_CONTENT or the shipped content)")
        ->check(CLI::ExistingDirectory);
    play->add_option("--prefs", playOptions.run.prefsPath, "preferences file (default: $XDG_DATA_HOME/routefire/prefs.sqlite3)");
    play->add_option("--seed", playOptions.run.seed, "seed of the World's random numbers")->check(CLI::NonNegativeNumber);
    play->add_option("--size", size, "window size WIDTHxHEIGHT")->capture_default_str();
    play->add_flag("--fullscreen", playOptions.fullscreen, "fill the screen");
    play->add_option("--scene", playOptions.scene, "start at this scene instead of the settings' game.firstScene");
    play->add_option("--script", playOptions.script, "console lines to run against the window (quit closes it)")
        ->check(CLI::ExistingFile);
    play->add_option("--screenshot", playOptions.screenshot, "write the last frame drawn as a PNG when the window closes");
    play->add_flag("--echo-log", playOptions.run.echoLog, "also print log lines on standard error");
    SimOptions simOptions;
    auto* sim = addSimCommand(app, simOptions);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws for --help and --version, for which exit prints the text and returns
        // 0. Its various nonzero codes for real errors are all folded into kExitUsage.
        return app.exit(e, out, err) == 0 ? kExitOk : kExitUsage;
    }

    if (exec->parsed()) {
        std::ifstream file(script);
        if (!file) {
            err << "routefire: cannot read \"" << script << "\"\n";
            return kExitUsage;
        }
        // The script file takes the place of standard input, with a null prompt and no interrupt
        // flag.
        return runSession(run, file, out, err, ConsoleSession{true, nullptr});
    }
    if (console->parsed()) {
        // The prompt is shown only when commands are typed at a terminal; piped input or a
        // caller's own stream gets none.
        const bool terminal = &in == &std::cin && ::isatty(STDIN_FILENO) == 1;
        // Ctrl-C stops the running line, not the session; only the real standard input's
        // session takes the signal (a test driving its own stream leaves it alone).
        std::optional<InterruptGuard> guard;
        // The guard lives in this block, so it outlasts the runSession call that is given a
        // pointer to its flag.
        if (&in == &std::cin) guard.emplace();
        return runSession(run, in, out, err,
                          ConsoleSession{false, terminal ? "routefire> " : nullptr, guard ? &guard->flag() : nullptr});
    }
    if (check->parsed()) return runCheck(checkDir, out, err);
    if (play->parsed()) {
        if (!parseWindowSize(size, playOptions.width, playOptions.height)) {
            err << "routefire play: --size takes WIDTHxHEIGHT, each 64 to 16384 pixels (\"" << size << "\")\n";
            return kExitUsage;
        }
        // This path does not go through validRun, so the default directory and its check are
        // repeated here; play has no --frame-time flag to validate.
        if (playOptions.run.contentDir.empty()) playOptions.run.contentDir = defaultContentDir();
        if (!std::filesystem::is_directory(playOptions.run.contentDir)) {
            err << "routefire: no content directory \"" << playOptions.run.contentDir << "\"\n";
            return kExitUsage;
        }
        // runSession has its own catch, but play bypasses it, so exceptions are turned into a
        // message and an exit code here.
        try {
            return runPlay(std::move(playOptions), out, err);
        } catch (const std::exception& e) {
            err << "routefire play: " << e.what() << '\n';
            return kExitFailed;
        }
    }
    if (sim->parsed()) return runSim(simOptions, out, err);
    // A fallback: a successful parse has a subcommand, and the branches above return for it.
    return kExitUsage;
}

}  // namespace rf::app
