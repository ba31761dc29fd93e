#pragma once
// The routefire command line: exec, console, check-content, play, sim and --version.
// Exit status: 0 success, 1 a failing script line or content errors, 2 a usage error
// (unknown subcommand or flag, missing file or directory, no window for `play`).

#include <iosfwd>

namespace rf::app {

inline constexpr int kExitOk = 0;      // success
inline constexpr int kExitFailed = 1;  // a script line or the content failed
inline constexpr int kExitUsage = 2;   // the command line was wrong

// Runs the program with `argv`; `in` feeds `console`, `out` and `err` take what it prints.
int runCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace rf::app
