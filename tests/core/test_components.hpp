/*
 * Provides the components shared by the core tests, which leave evidence of what was called on
 * them. Recorder writes its hook calls to a journal owned by the test, Faulty throws while
 * ticking, and Gadget and Listener expose fields and methods through describe, so that tests can
 * reach them by name. Tests that look types up by name must call registerTestTypes first.
 */
#pragma once
// Small components the core tests share: they record what happened to them.

#include <stdexcept>
#include <string>
#include <vector>

#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"

namespace rf::test {

// Records every hook call as "Name:Hook" into a shared journal.
struct Recorder : Component {
    Recorder() = default;
    // The journal is borrowed, not owned. It must outlive the component, since OnDeactivate and
    // OnDestroyed write to it as well.
    Recorder(std::vector<std::string>* j, std::string l) : journal(j), label(std::move(l)) {}
    std::vector<std::string>* journal = nullptr;
    std::string label = "r";
    int ticks = 0;
    void note(const char* hook) {
        // A default-constructed Recorder has no journal; it still counts ticks but notes nothing.
        if (journal) journal->push_back(label + ":" + hook);
    }
    void OnCreate() override { note("Create"); }
    void OnActivate() override { note("Activate"); }
    void OnDeactivate() override { note("Deactivate"); }
    void OnBegin() override { note("Begin"); }
    void OnTick() override {
        ++ticks;
        note("Tick");
    }
    void OnPhysicsTick() override { note("Physics"); }
    void OnLateTick() override { note("Late"); }
    void OnGuiDraw() override { note("Gui"); }
    void OnDestroyed() override { note("Destroyed"); }
};

// Throws from the hooks it is told to.
struct Faulty : Component {
    bool throwOnTick = true;
    int ticks = 0;
    void OnTick() override {
        // Counted before the throw, so ticks gives the number of attempts, including those that
        // failed.
        ++ticks;
        if (throwOnTick) throw std::runtime_error("boom");
    }
};

// A registered type with fields and bound methods of every kind.
enum class Mode { Walk, Run, Hide };

struct Stats {
    int hp = 100;
    float armour = 0.5f;
    static void describe(TypeBuilder<Stats>& t) {
        t.field("hp", &Stats::hp);
        t.field("armour", &Stats::armour);
    }
};

struct Gadget : Component {
    bool flag = false;
    int count = 0;
    float speed = 1.5f;
    std::string label = "gadget";
    Vec3 offset{0.0f};
    Quat turn{1, 0, 0, 0};
    Mode mode = Mode::Walk;
    std::vector<int> list;
    Stats stats;
    std::vector<Stats> squad;
    Ref<SceneObject> target;
    Ref<Gadget> peer;
    SpawnTemplate prefab;
    std::vector<std::string> calls;

    void Ping() { calls.push_back("Ping"); }
    void Add(int n) { count += n; }
    void Scale(float f) { speed *= f; }
    void Name(std::string s) { label = s; }
    void Flag(bool b) { flag = b; }
    int Sum(int a, int b, int c, int d) { return a + b + c + d; }
    float GetSpeed() const { return speed; }
    std::string Describe() const { return label + ":" + std::to_string(count); }
    // The cast drops the fraction, so an amount of 2.9 is recorded as "ApplyDamage 2". Listener
    // formats its entries the same way.
    void ApplyDamage(float amount) { calls.push_back("ApplyDamage " + std::to_string(static_cast<int>(amount))); }
    void Fail() { throw std::runtime_error("bound method failed"); }
    Sequence Twice();

    static void describe(TypeBuilder<Gadget>& t);
};

struct Listener : Component {
    std::vector<std::string> heard;
    void ApplyDamage(float amount) { heard.push_back("dmg " + std::to_string(static_cast<int>(amount))); }
    void OnDead() { heard.push_back("dead"); }
    static void describe(TypeBuilder<Listener>& t) {
        t.method("ApplyDamage", &Listener::ApplyDamage);
        t.method("OnDead", &Listener::OnDead);
    }
};

void registerTestTypes();

}  // namespace rf::test

template <>
struct rf::EnumNames<rf::test::Mode> {
    // The names stand in the order of the enumerators, Walk 0, Run 1, Hide 2. A new mode needs a
    // name at the same position and a larger array size.
    static constexpr std::array<std::string_view, 3> names{"Walk", "Run", "Hide"};
};
