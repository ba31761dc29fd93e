#include "core/reflection.hpp"
#include "platform/physics/physics.hpp"

// Content (the sample scene) names the physics types; register them once for the binary.
[[maybe_unused]] static const bool registered = [] {
    rf::registerPhysicsTypes(rf::TypeRegistry::global());
    return true;
}();
