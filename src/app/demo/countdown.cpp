/*
 * Drives a count through calls scheduled by name, each stage scheduling or cancelling the next.
 * With the defaults, ticks after about 1, 2 and 3 game seconds leave 2, 1 and 0, and the ring is
 * then scheduled.
 */
#include "app/demo/countdown.hpp"

#include "core/object.hpp"
#include "core/world.hpp"

namespace rf::demo {

void Countdown::OnBegin() {
    if (autoStart) Begin();
}

void Countdown::Begin() {
    // Clears a count still under way, so starting again leaves no old tick or ring pending.
    Abort();
    remaining = from;
    invoke("Tick", delay, interval);
}

void Countdown::Tick() {
    // A count started from 0 or less is not lowered further and rings after its first tick.
    if (remaining > 0) --remaining;
    if (remaining > 0) return;
    // Tick repeats until cancelled; left running, it would schedule another Ring each interval.
    cancelInvoke("Tick");
    invoke("Ring", ringDelay);
}

void Countdown::Ring() {
    if (Alarm* a = alarm.get()) {
        a->CallEventRing(from);
        return;
    }
    world().log().write("demo: " + object().path() + " (Countdown) has no alarm to ring");
}

void Countdown::Abort() {
    cancelInvoke("Tick");
    cancelInvoke("Ring");
}

void Countdown::describe(TypeBuilder<Countdown>& t) {
    t.field("from", &Countdown::from)
        .field("delay", &Countdown::delay)
        .field("interval", &Countdown::interval)
        .field("ringDelay", &Countdown::ringDelay)
        .field("autoStart", &Countdown::autoStart)
        .field("alarm", &Countdown::alarm)
        .field("remaining", &Countdown::remaining);
    t.method("Begin", &Countdown::Begin)
        .method("Tick", &Countdown::Tick)
        .method("Ring", &Countdown::Ring)
        .method("Abort", &Countdown::Abort)
        .method("IsCounting", &Countdown::IsCounting);
}

}  // namespace rf::demo
