#pragma once
// Registration of the mission-play components for content and the console.

#include "core/reflection.hpp"

// Registers MissionManager, PlayerDataManager, Level_Manager, InGameController, InputControl,
// Enemy_VahicleController and DestroyThis.
void registerMissionTypes(rf::TypeRegistry& registry);
