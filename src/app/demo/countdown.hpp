#pragma once
// Countdown (demo): delayed calls by name. Begin schedules Tick to repeat every `interval`
// game seconds; the last tick cancels the repetition and schedules a one-off Ring, which
// rings the alarm. Abort cancels whatever is pending.

#include "app/demo/alarm.hpp"
#include "core/reflection.hpp"

namespace rf::demo {

class Countdown : public Component {
public:
    int from = 3;              // the number counted down from
    float delay = 1.0f;        // game seconds before the first tick
    float interval = 1.0f;     // game seconds between ticks
    float ringDelay = 0.0f;    // game seconds from the last tick to the ring
    bool autoStart = true;     // Begin when the object begins
    Ref<Alarm> alarm;          // rung with `from` at zero; empty: nothing rings (logged)
    int remaining = 0;         // numbers still to count

    // Begins the count when autoStart is set.
    void OnBegin() override;
    // (Re)starts the count from `from`.
    void Begin();
    // One step of the count (called by the delayed call).
    void Tick();
    // Rings the alarm (called by the delayed call).
    void Ring();
    // Cancels the pending tick and ring.
    void Abort();
    // True while ticks are pending.
    bool IsCounting() const { return isInvoking("Tick"); }

    static void describe(TypeBuilder<Countdown>& t);
};

}  // namespace rf::demo
