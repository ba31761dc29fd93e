/*
 * Handles the physics section in two passes: one reports mistakes to the LoadContext, the other
 * hands usable values to PhysicsWorld and skips the rest in silence. Both judge values with the
 * same small predicates, so a value the check accepts is one that gets applied. They share no
 * state, and applying does not rely on the check having run.
 */
#include "platform/physics/physics_settings.hpp"

#include <string>

#include "platform/physics/layers.hpp"
#include "platform/physics/physics_world.hpp"

namespace rf {

namespace {

constexpr const char* kIgnore = "ignoreLayerCollisions";
constexpr const char* kIterations = "solverIterations";

// Compares as long long before anything narrows to int, so 4294967296 is rejected here instead of
// wrapping to layer 0. A float such as 3.0 is not an integer to the library and fails too.
bool isLayer(const nlohmann::json& v) {
    return v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() < kLayerCount;
}

bool isLayerPair(const nlohmann::json& v) { return v.is_array() && v.size() == 2 && isLayer(v[0]) && isLayer(v[1]); }

bool isIterationCount(const nlohmann::json& v) {
    return v.is_number_integer() && v.get<long long>() >= 1 && v.get<long long>() <= PhysicsWorld::kMaxSolverIterations;
}

}  // namespace

void checkPhysicsSettings(const nlohmann::json& section, LoadContext& ctx) {
    if (!section.is_object()) return ctx.error(std::string("expected an object, got ") + jsonTypeName(section));
    for (auto it = section.begin(); it != section.end(); ++it) {
        LoadContext::Scope s(ctx, it.key());
        if (it.key() == kIterations) {
            if (!isIterationCount(it.value()))
                ctx.error("expected a whole number of solver passes from 1 to " +
                          std::to_string(PhysicsWorld::kMaxSolverIterations));
            continue;
        }
        if (it.key() != kIgnore) {
            ctx.error("unknown member \"" + it.key() + "\" (physics has " + kIgnore + ", " + kIterations + ")");
            continue;
        }
        if (!it.value().is_array()) {
            ctx.error("expected a list of layer pairs such as [[22, 22]]");
            continue;
        }
        for (std::size_t i = 0; i < it.value().size(); ++i) {
            LoadContext::Scope item(ctx, i);
            if (!isLayerPair(it.value()[i])) ctx.error("expected a pair of layers from 0 to 31, such as [22, 22]");
        }
    }
}

void applyPhysicsSettings(PhysicsWorld& physics, const nlohmann::json& section) {
    if (!section.is_object()) return;
    // The contains test must come first: operator[] on a const json has no defined result for a
    // missing key.
    if (section.contains(kIterations) && isIterationCount(section[kIterations]))
        physics.setSolverIterations(section[kIterations].get<int>());
    if (!section.contains(kIgnore) || !section[kIgnore].is_array()) return;
    for (const nlohmann::json& pair : section[kIgnore])
        if (isLayerPair(pair)) physics.ignoreLayerCollision(pair[0].get<int>(), pair[1].get<int>());
}

}  // namespace rf
