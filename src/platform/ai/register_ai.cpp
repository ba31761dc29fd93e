/*
 * Ties the content name "AiBullet" to its class in the given registry.
 */
#include "core/reflection.hpp"
#include "platform/ai/ai.hpp"

namespace rf {

void registerAiTypes(TypeRegistry& registry) { registry.add<AiBullet>("AiBullet"); }

}  // namespace rf
