#pragma once
// InterruptGuard: while it lives, Ctrl-C (SIGINT) does not end the program but raises a flag
// that the console polls between frames, so an interactive session stops the running line and
// returns to the prompt. The previous SIGINT disposition comes back when the guard goes.
//
// One guard at a time (the flag is process-wide, as the signal is). Reads of standard input
// are restarted after the signal, so Ctrl-C at the prompt only discards what was typed.

#include <atomic>
#include <csignal>

namespace rf::app {

class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // The flag the handler raises; hand it to the console session.
    std::atomic<bool>& flag();

private:
    struct sigaction previous_ {};
    bool installed_ = false;
};

}  // namespace rf::app
