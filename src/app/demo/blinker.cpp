/*
 * Runs the blinking as one coroutine that suspends while it waits to be armed and again before
 * each switch.
 */
#include "app/demo/blinker.hpp"

namespace rf::demo {

void Blinker::OnBegin() { startSequence(Blink(), "Blink"); }

Sequence Blinker::Blink() {
    blinks = 0;
    // armed is not cleared here, so a restart after arming needs no second Arm.
    co_await WaitUntil{[this] { return armed; }};
    // With the defaults the fourth switch comes about 2 game seconds after arming, and an even
    // count leaves the target as it was.
    while (blinks < maxBlinks) {
        co_await WaitSeconds{interval};
        if (SceneObject* o = target.get()) o->setActive(!o->activeSelf());
        ++blinks;
    }
}

void Blinker::describe(TypeBuilder<Blinker>& t) {
    t.field("target", &Blinker::target)
        .field("interval", &Blinker::interval)
        .field("maxBlinks", &Blinker::maxBlinks)
        .field("armed", &Blinker::armed)
        .field("blinks", &Blinker::blinks);
    t.method("Blink", &Blinker::Blink)
        .method("Arm", &Blinker::Arm)
        .method("Stop", &Blinker::Stop)
        .method("Restart", &Blinker::Restart)
        .method("IsBlinking", &Blinker::IsBlinking);
}

}  // namespace rf::demo
