#pragma once
// Registration of the enemy components for content and the console.

#include "core/reflection.hpp"

// Registers Enemy_Master, Enemy_Controller, Enemy_Health, Enemy_DamageHandler,
// Enemy_RagdollActivation, Enemy_NavPause and Enemy_Animation.
void registerEnemyTypes(rf::TypeRegistry& registry);
