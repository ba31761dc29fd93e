#pragma once
// Starting a helper program with an argument vector (posix_spawnp: no shell ever reads the
// arguments) and collecting it when it exits. Internal to the app package.

#include <string>
#include <sys/types.h>
#include <vector>

namespace rf::detail {

struct Launch {
    pid_t pid = -1;     // > 0 when started
    std::string error;  // why it did not start
};

// Runs `program` (looked up on PATH unless it holds a '/') with `args` as argv[1...].
Launch launchProgram(const std::string& program, const std::vector<std::string>& args);

// Exit status of `pid` once it has ended: -1 while it runs, its exit code, or 128 + signal.
// With `block`, waits for it.
int reapProgram(pid_t pid, bool block);

}  // namespace rf::detail
