#pragma once
// The animation package: what game code includes. AnimParams holds an animation
// controller's hashed parameters.

#include "platform/animation/anim_parameter.hpp"
#include "platform/animation/anim_params.hpp"

namespace rf {

class TypeRegistry;

// Registers AnimParams.
void registerAnimationTypes(TypeRegistry& registry);

}  // namespace rf
