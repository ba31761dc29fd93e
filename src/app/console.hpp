#pragma once
// Console: the developer console. Runs one command line at a time against a World, from a
// script (`routefire exec FILE`) or standard input (`routefire console`).
//
// Commands live in a table (name -> Command). A name is one word ("load") or two ("prefs get");
// the two-word form wins when both could match. A package adds its commands in one place:
//
//   void addWidgetCommands(Console& console) {
//       console.add({"tap", "tap PATH", "presses the button at PATH", 1, 1, false,
//                    [](CommandCall& call) { ... call.object(call.arg(0)) ... }});
//   }
//
// and one line in installConsoleCommands() (console_commands.cpp). A handler reports failure
// by throwing CommandError (call.fail(...)); the console prints `error: LINE: MESSAGE` on the
// error stream. Queries print one line each on the output stream.

#include <atomic>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rf {
class World;
class SceneObject;
class Component;
struct TypeInfo;
}  // namespace rf

namespace rf::app {

class Console;

// A command's failure; its message follows `error: LINE: ` on the error stream.
class CommandError : public std::runtime_error {
public:
    explicit CommandError(const std::string& message) : std::runtime_error(message) {}
};

// One running command: its arguments, where it writes, and lookups that fail with clear messages.
struct CommandCall {
    Console& console;               // the console running the line
    World& world;                   // the World it drives
    std::vector<std::string> args;  // after the command name; a rest-of-line argument comes last
    std::ostream& out;              // where queries print

    // Throws CommandError(message).
    [[noreturn]] void fail(const std::string& message) const;
    // Argument i (the handler's argument counts guarantee it exists).
    const std::string& arg(std::size_t i) const { return args.at(i); }

    // Argument i parsed as a number or flag; fails naming the argument when it does not parse.
    int intArg(std::size_t i, const char* what) const;
    float floatArg(std::size_t i, const char* what) const;  // finite values only
    bool boolArg(std::size_t i, const char* what) const;    // true or false

    // The object at a name path ("/Canvas/MainMenu"), active or not.
    SceneObject& object(const std::string& path) const;
    // A registered component type.
    const TypeInfo& type(const std::string& name) const;
    // The first component of `object` whose type is (or derives from) `type`.
    Component& component(SceneObject& object, const TypeInfo& type) const;
};

struct Command {
    static constexpr std::size_t kAny = static_cast<std::size_t>(-1);  // no upper argument count

    std::string name;     // "load" or "prefs get"
    std::string usage;    // "load SCENE", shown on a wrong argument count and by help
    std::string summary;  // one line for help
    std::size_t minArgs = 0;  // fewer arguments: a usage error
    std::size_t maxArgs = 0;  // kAny: no limit
    // The last argument (number maxArgs) takes the rest of the line verbatim.
    bool restOfLine = false;
    std::function<void(CommandCall&)> run;  // the handler; throws CommandError to fail
};

class Console {
public:
    // `frameTime`: real seconds of every frame the console steps (load, frames, wait).
    explicit Console(World& world, float frameTime = 1.0f / 60.0f);

    // The World the commands act on.
    World& world() const { return world_; }
    // Real seconds per stepped frame.
    float frameTime() const { return frameTime_; }

    // Adds a command, replacing one of the same name.
    void add(Command command);
    // The command of that exact name, or nullptr.
    const Command* find(std::string_view name) const;
    // Every command, sorted by name.
    std::vector<const Command*> commands() const;

    // Runs one line (blank lines and comments do nothing). On failure prints
    // `error: LINE: MESSAGE` on `err` and returns false.
    bool execute(std::string_view line, int lineNo, std::ostream& out, std::ostream& err);
    // Checks a line's syntax, command name and argument count without running it:
    // the error message, or nothing when it would be accepted.
    std::optional<std::string> check(std::string_view line) const;

    // Most frames one line may step (`frames`, `wait`) by default, so no line runs for hours.
    static constexpr long long kMaxFrames = 100000;
    // The bound in force (a fuzzer lowers it to keep each input quick).
    long long maxFrames() const { return maxFrames_; }
    void setMaxFrames(long long frames) { maxFrames_ = frames; }

    // Steps `count` frames of frameTime() each. When the interrupt flag is raised meanwhile
    // (Ctrl-C), lowers it and fails the line after the frame that was running.
    void stepFrames(long long count);
    // Replaces how one frame is stepped (the window also draws each one); empty: World::step.
    void setFrameStepper(std::function<void(float)> stepper) { stepper_ = std::move(stepper); }
    // The flag a SIGINT handler raises (null: none). Polled between frames.
    void setInterruptFlag(std::atomic<bool>* flag) { interrupt_ = flag; }
    // Set by `quit`: the script or session ends after this line.
    bool quitRequested() const { return quit_; }
    // Ends the script or session after the current line.
    void requestQuit() { quit_ = true; }

private:
    struct Match {
        const Command* command = nullptr;
        std::vector<std::string> args;
        std::string error;  // when command is null or the arguments do not fit
    };
    Match match(std::string_view line) const;

    World& world_;
    float frameTime_;
    std::map<std::string, Command, std::less<>> commands_;
    std::function<void(float)> stepper_;
    bool quit_ = false;
    std::atomic<bool>* interrupt_ = nullptr;
    long long maxFrames_ = kMaxFrames;
};

// How runConsole reads its input.
struct ConsoleSession {
    bool stopAtFirstError = true;  // exec: stop and fail; console: report and go on
    const char* prompt = nullptr;  // printed on `err` before each line when set (a terminal)
    // Raised by Ctrl-C (null: none): it stops the running line, which fails, and the session
    // goes on with the next. Lowered before each line, so a Ctrl-C at the prompt stops nothing.
    std::atomic<bool>* interrupt = nullptr;
};

// Runs every line of `in` until its end or `quit`. Returns the exit status: 0 when every line
// succeeded, 1 when one failed.
int runConsole(Console& console, std::istream& in, std::ostream& out, std::ostream& err,
               const ConsoleSession& session);

}  // namespace rf::app
