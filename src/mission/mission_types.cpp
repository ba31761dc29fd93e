/*
 * Registers the mission-play component types with the type registry, each under a fixed name.
 */
#include "mission/mission_types.hpp"

#include "mission/destroy_this.hpp"
#include "mission/enemy_vahicle_controller.hpp"
#include "mission/in_game_controller.hpp"
#include "mission/input_control.hpp"
#include "mission/level_manager.hpp"
#include "mission/mission_manager.hpp"
#include "mission/player_data_manager.hpp"

// The strings are the names by which content and the console find the types, so they must stay the
// same when a class is renamed.
void registerMissionTypes(rf::TypeRegistry& registry) {
    registry.add<MissionManager>("MissionManager");
    registry.add<PlayerDataManager>("PlayerDataManager");
    registry.add<Level_Manager>("Level_Manager");
    registry.add<InGameController>("InGameController");
    registry.add<InputControl>("InputControl");
    registry.add<Enemy_VahicleController>("Enemy_VahicleController");
    registry.add<DestroyThis>("DestroyThis");
}
