#pragma once
// Alarm (demo): an event hub. Listeners subscribe to EventRing while they are active;
// CallEventRing raises it for them in subscription order.

#include "core/event.hpp"
#include "core/reflection.hpp"

namespace rf::demo {

class Alarm : public Component {
public:
    Event<int> EventRing;  // raised with the value given to CallEventRing
    int rings = 0;         // times CallEventRing ran, listeners or not

    // Raises EventRing when someone listens.
    void CallEventRing(int value);
    // Subscriptions currently held.
    int ListenerCount() const { return static_cast<int>(EventRing.size()); }

    static void describe(TypeBuilder<Alarm>& t);
};

}  // namespace rf::demo
