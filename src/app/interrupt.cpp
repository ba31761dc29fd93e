#include "app/interrupt.hpp"

namespace rf::app {

namespace {

// Written from the signal handler: a lock-free atomic is all a handler may touch.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onInterrupt(int) { interrupted.store(true); }

}  // namespace

InterruptGuard::InterruptGuard() {
    interrupted.store(false);
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed_ = ::sigaction(SIGINT, &action, &previous_) == 0;
}

InterruptGuard::~InterruptGuard() {
    if (installed_) ::sigaction(SIGINT, &previous_, nullptr);
    interrupted.store(false);
}

std::atomic<bool>& InterruptGuard::flag() { return interrupted; }

}  // namespace rf::app
