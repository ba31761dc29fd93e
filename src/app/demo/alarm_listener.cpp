/*
 * Ties an event subscription to the time the component is active. The alarm chosen on activation
 * is remembered in subscribed_, so deactivation removes the handler from that one even if hub has
 * changed since.
 */
#include "app/demo/alarm_listener.hpp"

#include "app/demo/demo_score.hpp"
#include "core/world.hpp"

namespace rf::demo {

void AlarmListener::OnActivate() {
    Alarm* alarm = hub.get();
    if (alarm == nullptr) alarm = world().findObjectOfType<Alarm>();
    if (alarm == nullptr) {
        world().log().write("demo: " + object().path() + " (AlarmListener) found no Alarm to listen to");
        return;
    }
    alarm->EventRing.add(this, &AlarmListener::OnRing);
    subscribed_ = Ref<Alarm>(alarm);
}

void AlarmListener::OnDeactivate() {
    // When nothing was subscribed, or the reference no longer yields an alarm, there is nothing to
    // remove.
    if (Alarm* alarm = subscribed_.get()) alarm->EventRing.remove(this, &AlarmListener::OnRing);
    subscribed_.reset();
}

void AlarmListener::OnRing(int value) {
    ++heard;
    lastValue = value;
    // The ring is already counted above, so heard grows even without a DemoScore.
    if (DemoScore* score = DemoScore::Instance()) score->AddPoints(points);
}

void AlarmListener::describe(TypeBuilder<AlarmListener>& t) {
    t.field("hub", &AlarmListener::hub)
        .field("points", &AlarmListener::points)
        .field("heard", &AlarmListener::heard)
        .field("lastValue", &AlarmListener::lastValue);
}

}  // namespace rf::demo
