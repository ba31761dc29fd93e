#pragma once
// A World over a prefs store the test owns, so stored values can be set before the
// components are created and read after the World is gone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/prefs_store.hpp"
#include "core/method_call.hpp"
#include "core/reflection.hpp"
#include "core/value.hpp"
#include "core/world.hpp"
#include "economy/economy_types.hpp"

namespace economy_test {

// Records the keys in the order they were written.
class RecordingPrefs final : public rf::PrefsStore {
public:
    std::vector<std::string> writes;
    std::optional<rf::PrefValue> find(std::string_view key) const override { return inner_.find(key); }
    void set(std::string_view key, rf::PrefValue value) override {
        writes.emplace_back(key);
        inner_.set(key, std::move(value));
    }
    void deleteKey(std::string_view key) override { inner_.deleteKey(key); }
    void deleteAll() override { inner_.deleteAll(); }
    std::vector<rf::PrefEntry> entries() const override { return inner_.entries(); }

private:
    rf::MemoryPrefsStore inner_;
};

class EconomyTest : public ::testing::Test {
protected:
    EconomyTest() { registerEconomyTypes(rf::TypeRegistry::global()); }

    // Creates the World (after the test has put what it needs into `prefs`).
    rf::World& world() {
        if (!world_) {
            rf::WorldOptions options;
            options.prefs = &prefs;
            world_ = std::make_unique<rf::World>(options);
        }
        return *world_;
    }
    void endWorld() { world_.reset(); }
    // An object named `name` carrying a T, which runs its OnCreate at once.
    template <class T>
    T* make(const std::string& name = "T") {
        return world().createObject(name)->template addComponent<T>();
    }
    // Calls a bound method by name, as the console and buttons do.
    rf::Value call(rf::Component& c, const std::string& method, std::vector<rf::Value> args = {}) {
        std::string error;
        auto result = rf::callMethod(c, method, args, error);
        if (!result) ADD_FAILURE() << method << ": " << error;
        return result.value_or(rf::Value{});
    }

    RecordingPrefs prefs;

private:
    std::unique_ptr<rf::World> world_;
};

}  // namespace economy_test
