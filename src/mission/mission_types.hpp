#pragma once
// Registration of the mission-play components for content and the console.

#include "core/reflection.hpp"

// Registers MissionManager, PlayerDataManager, Level_Manager, InGameController and InputControl.
void registerMissionTypes(rf::TypeRegistry& registry);
