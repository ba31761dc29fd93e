/*
 * Provides a component whose methods return a value computed from their arguments, bump a counter
 * or throw, so a call made by name can be checked from outside. The structs list their reflected
 * members in describe(), while the enum gets its names from the EnumNames specialisation, which
 * stands outside rf::test because that template belongs to rf.
 */
#pragma once
// Probe: a component with a field and a bound method of every kind the console handles.

#include <stdexcept>
#include <string>
#include <vector>

#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/sequence.hpp"

namespace rf::test {

enum class Gait { Walk, Run, Crawl };

struct Loadout {
    int ammo = 30;
    float spread = 0.5f;
    static void describe(TypeBuilder<Loadout>& t) {
        t.field("ammo", &Loadout::ammo);
        t.field("spread", &Loadout::spread);
    }
};

struct Probe : Component {
    bool flag = false;
    int count = 0;
    float speed = 1.5f;
    std::string label = "probe";
    Vec3 offset{0.0f};
    Gait gait = Gait::Walk;
    std::vector<int> list;
    Loadout loadout;
    std::vector<Loadout> kits;
    Ref<SceneObject> target;
    Ref<Probe> peer;
    int began = 0;
    // Unlike began, touched and pulses are not listed in describe(), so tests read them from the
    // object.
    int touched = 0;
    int pulses = 0;

    void OnBegin() override { ++began; }
    int Twice(int n) { return 2 * n; }
    float Half(float f) { return f / 2.0f; }
    bool Not(bool b) { return !b; }
    std::string Greet(std::string who) { return "hello " + who; }
    std::string Join(std::string a, int b, float c, bool d) {
        // The float is scaled and truncated to avoid long decimals: ("a", 1, 2.5, true) gives
        // "a|1|25|yes".
        return a + "|" + std::to_string(b) + "|" + std::to_string(static_cast<int>(c * 10)) + "|" + (d ? "yes" : "no");
    }
    void Touch() { ++touched; }
    void Explode() { throw std::runtime_error("kaboom"); }
    Sequence Pulse() {
        co_await WaitSeconds{0.1f};
        ++pulses;
    }

    static void describe(TypeBuilder<Probe>& t);
};

// Inherits Probe's fields and methods.
struct SubProbe : Probe {
    int extra = 0;
    static void describe(TypeBuilder<SubProbe>& t) { t.field("extra", &SubProbe::extra); }
};

// Registers Probe and SubProbe, and the program's own types.
void registerProbeTypes();

}  // namespace rf::test

template <>
struct rf::EnumNames<rf::test::Gait> {
    // Same order as the enumerators, so a value is also its index: Run is 1.
    static constexpr std::array names{std::string_view("Walk"), std::string_view("Run"), std::string_view("Crawl")};
};
