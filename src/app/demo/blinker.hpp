#pragma once
// Blinker (demo): a TimedSequence that waits until it is armed, then switches its target on
// and off every `interval` game seconds, `maxBlinks` times.

#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/sequence.hpp"

namespace rf::demo {

class Blinker : public Component {
public:
    Ref<SceneObject> target;  // the object switched on and off; empty: the sequence only counts
    float interval = 0.5f;    // game seconds between switches
    int maxBlinks = 4;        // switches before the sequence ends
    bool armed = false;       // the sequence waits until this is set (by Arm or the console)
    int blinks = 0;           // switches done by the running (or last) sequence

    // Starts the sequence, named "Blink", as soon as the object begins.
    void OnBegin() override;
    // The sequence itself; bound so it can be restarted by name.
    Sequence Blink();
    // Lets the waiting sequence go on.
    void Arm() { armed = true; }
    // Stops the sequence where it is.
    void Stop() { stopSequence("Blink"); }
    // Stops and starts the sequence afresh (still waiting for armed).
    void Restart() { restartSequence("Blink"); }
    // True while the sequence runs (waiting or blinking).
    bool IsBlinking() const { return isSequenceRunning("Blink"); }

    static void describe(TypeBuilder<Blinker>& t);
};

}  // namespace rf::demo
