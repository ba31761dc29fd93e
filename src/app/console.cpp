/*
 * Turns lines of text into calls of registered handlers, and each failure into one error line.
 * runConsole reads a line and gives it to execute, which has match split it, choose the command
 * and check the argument count before the handler runs with a CommandCall. The CommandCall lookups
 * throw CommandError instead of returning a status, so a handler can use their results directly;
 * execute catches what is thrown and prints it. stepFrames polls the same interrupt flag that
 * runConsole lowers before each line.
 */
#include "app/console.hpp"

#include <cmath>
#include <istream>
#include <ostream>

#include "app/console_line.hpp"
#include "core/reflection.hpp"
#include "core/value.hpp"
#include "core/world.hpp"

namespace rf::app {

// ---- CommandCall ----

void CommandCall::fail(const std::string& message) const { throw CommandError(message); }

int CommandCall::intArg(std::size_t i, const char* what) const {
    auto v = parseValue(arg(i), ValueKind::Int);
    if (!v) fail(std::string(what) + " must be a whole number, got \"" + arg(i) + "\"");
    return std::get<int>(*v);
}

float CommandCall::floatArg(std::size_t i, const char* what) const {
    auto v = parseValue(arg(i), ValueKind::Float);
    // A value can parse and still be infinite or NaN; it is refused here with the same message.
    if (!v || !std::isfinite(std::get<float>(*v))) fail(std::string(what) + " must be a number, got \"" + arg(i) + "\"");
    return std::get<float>(*v);
}

bool CommandCall::boolArg(std::size_t i, const char* what) const {
    auto v = parseValue(arg(i), ValueKind::Bool);
    if (!v) fail(std::string(what) + " must be true or false, got \"" + arg(i) + "\"");
    return std::get<bool>(*v);
}

SceneObject& CommandCall::object(const std::string& path) const {
    if (path.empty() || path.front() != '/') fail("object paths start with '/', got \"" + path + "\"");
    SceneObject* o = world.find(path);
    if (o == nullptr) fail("no object at \"" + path + "\"");
    return *o;
}

const TypeInfo& CommandCall::type(const std::string& name) const {
    const TypeInfo* t = world.types().find(name);
    if (t == nullptr) fail("unknown type \"" + name + "\"");
    return *t;
}

Component& CommandCall::component(SceneObject& o, const TypeInfo& t) const {
    // Components waiting to be destroyed or without type info are passed over, so the first match
    // in list order is one still in use.
    for (auto& c : o.components())
        if (!c->destroyPending() && c->typeInfo() != nullptr && c->typeInfo()->isA(t)) return *c;
    // fail never returns, which is why no return statement follows.
    fail(o.path() + " has no " + t.name + " component");
}

// ---- Console ----

Console::Console(World& world, float frameTime) : world_(world), frameTime_(frameTime) {}

void Console::add(Command command) {
    // The key is copied out first because the command, its name included, is moved into the map.
    std::string name = command.name;
    commands_.insert_or_assign(std::move(name), std::move(command));
}

const Command* Console::find(std::string_view name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second;
}

std::vector<const Command*> Console::commands() const {
    std::vector<const Command*> out;
    // The pointers lead into the map's own nodes: they survive later additions, and replacing a
    // command changes what they show.
    for (auto& [name, c] : commands_) out.push_back(&c);
    return out;
}

void Console::stepFrames(long long count) {
    // quit_ is tested before each frame, so a quit requested while one runs ends the loop early
    // and without an error.
    for (long long i = 0; i < count && !quit_; ++i) {
        // exchange reads and lowers the flag in one step, so one Ctrl-C fails one line. The test
        // comes before frame i is stepped, so i is the number of frames already done.
        if (interrupt_ != nullptr && interrupt_->exchange(false))
            throw CommandError("interrupted after " + std::to_string(i) + " of " + std::to_string(count) + " frames");
        if (stepper_) stepper_(frameTime_);
        else world_.step(frameTime_);
    }
}

// A blank line gives neither a command nor an error, which execute and check both count as
// success.
Console::Match Console::match(std::string_view text) const {
    Match m;
    ConsoleLine line;
    if (!splitConsoleLine(text, line, m.error)) return m;
    if (line.empty()) return m;
    std::size_t first = 1;
    const Command* c = nullptr;
    if (line.words.size() >= 2) c = find(line.words[0].text + " " + line.words[1].text);
    if (c != nullptr)
        first = 2;
    else
        c = find(line.words[0].text);
    if (c == nullptr) {
        m.error = "unknown command \"" + line.words[0].text + "\"";
        if (line.words.size() >= 2 && find(line.words[0].text) == nullptr) {
            // "prefs frob": name the family when the first word starts two-word commands.
            auto it = commands_.lower_bound(line.words[0].text + " ");
            // With the trailing space in the key, lower_bound lands on the first name that could
            // start with "prefs ", and rfind at position 0 tests that it does. A name such as
            // "prefsx" therefore does not count as family.
            if (it != commands_.end() && it->first.rfind(line.words[0].text + " ", 0) == 0)
                m.error = "unknown command \"" + line.words[0].text + " " + line.words[1].text + "\"";
        }
        return m;
    }
    const std::size_t given = line.words.size() - first;
    // Too many words are accepted for a rest-of-line command, since the loop below folds the
    // surplus into the last argument.
    if (given < c->minArgs || (c->maxArgs != Command::kAny && given > c->maxArgs && !c->restOfLine)) {
        m.error = "usage: " + c->usage;
        return m;
    }
    for (std::size_t i = first; i < line.words.size(); ++i) {
        // i - first + 1 is the argument's number counted from 1. With a two-word name (first = 2)
        // and maxArgs 2, word 3 is argument 2, so it takes the raw text from there on, quotes
        // included.
        if (c->restOfLine && c->maxArgs != Command::kAny && i - first + 1 == c->maxArgs) {
            m.args.push_back(line.rest(i));
            break;
        }
        m.args.push_back(line.words[i].text);
    }
    // Set only after the checks have passed, so a non-null command means that args fit it.
    m.command = c;
    return m;
}

std::optional<std::string> Console::check(std::string_view line) const {
    Match m = match(line);
    if (!m.error.empty()) return m.error;
    return std::nullopt;
}

bool Console::execute(std::string_view line, int lineNo, std::ostream& out, std::ostream& err) {
    Match m = match(line);
    std::string error = m.error;
    if (error.empty() && m.command != nullptr) {
        CommandCall call{*this, world_, std::move(m.args), out};
        try {
            m.command->run(call);
        } catch (const CommandError& e) {
            // CommandError is itself a std::exception, so it must be caught first or its message
            // would gain the "internal error" prefix.
            error = e.what();
        } catch (const std::exception& e) {
            error = std::string("internal error: ") + e.what();
        }
    }
    // Output is flushed before the error is written, so what the command printed comes first when
    // both streams share a terminal.
    out.flush();
    if (error.empty()) return true;
    err << "error: " << lineNo << ": " << error << '\n';
    err.flush();
    return false;
}

// ---- sessions ----

int runConsole(Console& console, std::istream& in, std::ostream& out, std::ostream& err,
               const ConsoleSession& session) {
    int status = 0;
    int lineNo = 0;
    std::string line;
    console.setInterruptFlag(session.interrupt);
    while (!console.quitRequested()) {
        if (session.prompt) err << session.prompt << std::flush;
        if (!std::getline(in, line)) break;
        ++lineNo;
        if (session.interrupt != nullptr) session.interrupt->store(false);
        if (!console.execute(line, lineNo, out, err)) {
            // Never set back to 0: one failed line decides the exit status even when later ones
            // succeed.
            status = 1;
            if (session.stopAtFirstError) break;
        }
    }
    // The flag belongs to the caller, so the console must not keep pointing at it after the
    // session.
    console.setInterruptFlag(nullptr);
    return status;
}

}  // namespace rf::app
