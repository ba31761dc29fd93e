/*
 * Binds the probe types to reflection by name and builds the world and console that the fixture's
 * tests use. Types are registered before the world is created, and the console is made last
 * because it works on that world.
 */
#include "probe.hpp"

#include "app/runtime.hpp"
#include "app_test_util.hpp"

namespace rf::test {

void Probe::describe(TypeBuilder<Probe>& t) {
    t.field("flag", &Probe::flag)
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("label", &Probe::label)
        .field("offset", &Probe::offset)
        .field("gait", &Probe::gait)
        .field("list", &Probe::list)
        .field("loadout", &Probe::loadout)
        .field("kits", &Probe::kits)
        .field("target", &Probe::target)
        .field("peer", &Probe::peer)
        .field("began", &Probe::began);
    t.method("Twice", &Probe::Twice)
        .method("Half", &Probe::Half)
        .method("Not", &Probe::Not)
        .method("Greet", &Probe::Greet)
        .method("Join", &Probe::Join)
        .method("Touch", &Probe::Touch)
        .method("Explode", &Probe::Explode)
        .method("Pulse", &Probe::Pulse);
}

void registerProbeTypes() {
    app::registerAppTypes(TypeRegistry::global());
    TypeRegistry::global().add<Probe>("Probe");
    // Probe is named as the base, and is itself added first.
    TypeRegistry::global().add<SubProbe, Probe>("SubProbe");
}

void ConsoleFixture::SetUp() {
    registerProbeTypes();
    WorldOptions options;
    options.contentDir = fixtureDir("console");
    // The world writes to the fixture's own log and prefs, so tests can read both directly.
    options.log = &log;
    options.prefs = &prefs;
    world = std::make_unique<World>(options);
    console = std::make_unique<app::Console>(*world);
    app::installConsoleCommands(*console);
}

}  // namespace rf::test
