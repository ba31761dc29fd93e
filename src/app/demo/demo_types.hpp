#pragma once
// The engine demo's component types (content/scenes/Demo.scene.json).

namespace rf {
class TypeRegistry;
}

namespace rf::demo {

// Registers Blinker, Countdown, Alarm, AlarmListener and DemoScore.
void registerDemoTypes(TypeRegistry& registry);

}  // namespace rf::demo
