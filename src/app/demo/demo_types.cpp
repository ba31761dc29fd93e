/*
 * Binds each demo component class to the string name by which a registry lookup, such as the one
 * in CommandCall::type, can find it.
 */
#include "app/demo/demo_types.hpp"

#include "app/demo/alarm.hpp"
#include "app/demo/alarm_listener.hpp"
#include "app/demo/blinker.hpp"
#include "app/demo/countdown.hpp"
#include "app/demo/demo_score.hpp"

namespace rf::demo {

void registerDemoTypes(TypeRegistry& registry) {
    registry.add<Blinker>("Blinker");
    registry.add<Countdown>("Countdown");
    registry.add<Alarm>("Alarm");
    registry.add<AlarmListener>("AlarmListener");
    registry.add<DemoScore>("DemoScore");
}

}  // namespace rf::demo
