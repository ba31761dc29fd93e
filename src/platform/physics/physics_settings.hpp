#pragma once
// The "physics" section of content/settings.json: the layer pairs that never collide and the
// contact solver's passes per step.
//
//   "physics": {"ignoreLayerCollisions": [[22, 22]],   // enemy body parts pass through each other
//               "solverIterations": 6}                 // 1 to 100, 10 when left out

#include <nlohmann/json.hpp>

#include "core/field_codec.hpp"

namespace rf {

class PhysicsWorld;

// Checks a "physics" section for check-content: an object whose ignoreLayerCollisions is a list
// of [layer, layer] pairs, each layer a whole number from 0 to 31, and whose solverIterations is
// a whole number from 1 to 100.
void checkPhysicsSettings(const nlohmann::json& section, LoadContext& ctx);

// Applies a section that passed the check; anything else is left out.
void applyPhysicsSettings(PhysicsWorld& physics, const nlohmann::json& section);

}  // namespace rf
