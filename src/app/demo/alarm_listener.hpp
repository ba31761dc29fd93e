#pragma once
// AlarmListener (demo): subscribes to an Alarm's EventRing in OnActivate and unsubscribes in
// OnDeactivate, so an inactive listener hears nothing. Each ring it hears adds `points` to
// the DemoScore.

#include "app/demo/alarm.hpp"
#include "core/reflection.hpp"

namespace rf::demo {

class AlarmListener : public Component {
public:
    Ref<Alarm> hub;    // the alarm listened to; empty: the scene's first Alarm
    int points = 10;   // added to DemoScore per ring heard
    int heard = 0;     // rings heard
    int lastValue = 0; // value of the last ring heard

    // Subscribes to the hub (or the scene's first Alarm).
    void OnActivate() override;
    // Unsubscribes from wherever OnActivate subscribed.
    void OnDeactivate() override;
    // The EventRing handler.
    void OnRing(int value);

    static void describe(TypeBuilder<AlarmListener>& t);

private:
    Ref<Alarm> subscribed_;  // where the handler is registered now
};

}  // namespace rf::demo
