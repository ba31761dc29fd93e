/*
 * Counts a ring before raising the event, so a handler that reads rings finds the current one
 * included.
 */
#include "app/demo/alarm.hpp"

namespace rf::demo {

void Alarm::CallEventRing(int value) {
    ++rings;
    if (!EventRing.empty()) EventRing.raise(value);
}

void Alarm::describe(TypeBuilder<Alarm>& t) {
    t.field("rings", &Alarm::rings);
    t.method("CallEventRing", &Alarm::CallEventRing).method("ListenerCount", &Alarm::ListenerCount);
}

}  // namespace rf::demo
