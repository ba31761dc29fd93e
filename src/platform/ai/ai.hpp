#pragma once
// The AI package: the enemies' bullet (AiBullet). Game code includes this header only.
//
//   rf::registerAiTypes(rf::TypeRegistry::global());   // once, before content loads

#include "platform/ai/ai_bullet.hpp"

namespace rf {

class TypeRegistry;

// Registers AiBullet.
void registerAiTypes(TypeRegistry& registry);

}  // namespace rf
