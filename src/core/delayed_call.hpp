#pragma once
// DelayedCall: a component's own bound method, called by name after a delay of game time,
// optionally repeating. Frozen while the time scale is 0. Calls of a destroyed component
// are dropped; calls keep counting while the object is inactive, as timers do.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ref.hpp"

namespace rf {

class Component;
class World;

class DelayedCalls {
public:
    explicit DelayedCalls(World& world) : world_(world) {}

    // Schedules target.method after `delay` s, then every `repeatRate` s when it is > 0.
    // Returns false (with a log line) when the type binds no such argument-less method.
    bool add(Component& target, std::string_view method, float delay, float repeatRate);
    void cancel(const Component& target, std::string_view method);
    void cancelAll(const Component& target);
    bool has(const Component& target, std::string_view method) const;
    std::size_t count() const { return calls_.size(); }

    // Runs every call that is due (in due order, then scheduling order).
    void runDue();
    void clear() { calls_.clear(); }

private:
    struct Call {
        Ref<Component> target;
        const Component* targetAddress;
        std::string method;
        double due;
        float repeatRate;
        std::uint64_t order;
        std::uint64_t frameAdded;
    };
    World& world_;
    std::vector<Call> calls_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace rf
