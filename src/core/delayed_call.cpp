/*
 * Keeps a list of methods to call by name on components once game time reaches their due time.
 * add() resolves the name first, so a bad one is refused at once. runDue() picks the due entries,
 * re-arms or drops each one, and only then makes the call, so the list is already up to date when
 * the method runs.
 */
#include "core/delayed_call.hpp"

#include <algorithm>

#include "core/component.hpp"
#include "core/method_call.hpp"
#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"

namespace rf {

bool DelayedCalls::add(Component& target, std::string_view method, float delay, float repeatRate) {
    const TypeInfo* t = target.typeInfo();
    const MethodInfo* m = t ? chooseOverload(*t, method, 0) : nullptr;
    if (m == nullptr || !m->params.empty()) {
        world_.log().write("delayed call: " + target.typeName() + " binds no argument-less method \"" +
                           std::string(method) + "\"; not scheduled");
        return false;
    }
    // An infinite delay would give a due time that never arrives, leaving the entry in the list,
    // so it becomes 0.
    if (!std::isfinite(delay)) delay = 0.0f;
    if (!std::isfinite(repeatRate)) repeatRate = 0.0f;
    calls_.push_back(Call{Ref<Component>(&target), &target, std::string(method),
                          world_.time().gameTime + std::max(0.0f, delay), std::max(0.0f, repeatRate), nextOrder_++,
                          world_.time().frameCount});
    return true;
}

void DelayedCalls::cancel(const Component& target, std::string_view method) {
    std::erase_if(calls_, [&](const Call& c) { return c.targetAddress == &target && c.method == method; });
}

void DelayedCalls::cancelAll(const Component& target) {
    std::erase_if(calls_, [&](const Call& c) { return c.targetAddress == &target; });
}

// The address alone is not enough, since a new component can reuse a destroyed one's memory; the
// live reference must match too.
bool DelayedCalls::has(const Component& target, std::string_view method) const {
    for (const Call& c : calls_)
        if (c.targetAddress == &target && c.method == method && c.target.get() == &target) return true;
    return false;
}

void DelayedCalls::runDue() {
    const double now = world_.time().gameTime + 1e-7;
    const std::uint64_t frame = world_.time().frameCount;
    std::vector<std::uint64_t> due;
    // A called method may add or cancel entries, which shifts the vector, so the pass keeps (due,
    // order) pairs and finds each entry again by its order number.
    std::vector<std::pair<double, std::uint64_t>> order;
    for (const Call& c : calls_)
        if (c.due <= now && c.frameAdded < frame) order.emplace_back(c.due, c.order);
    std::sort(order.begin(), order.end());
    for (auto& [when, id] : order) {
        auto it = std::find_if(calls_.begin(), calls_.end(), [id = id](const Call& c) { return c.order == id; });
        if (it == calls_.end()) continue;  // cancelled by an earlier call
        Component* target = it->target.get();
        // Copied because the entry may be erased before the name is used.
        const std::string method = it->method;
        if (target == nullptr || target->destroyPending()) {
            calls_.erase(it);
            continue;
        }
        if (it->repeatRate > 0.0f) {
            // Steps from the old due time, not from now, so lateness does not accumulate. Due 1.0
            // with rate 0.5, run at 1.7: one call now, due becomes 1.5, and the next frame catches
            // up.
            it->due += it->repeatRate;
            it->frameAdded = frame;
        } else {
            calls_.erase(it);
        }
        callMethodGuarded(*target, method, {});
    }
}

}  // namespace rf
