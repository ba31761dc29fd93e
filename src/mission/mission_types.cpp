#include "mission/mission_types.hpp"

#include "mission/fps_weapon_shell_handle.hpp"
#include "mission/game_manager_master.hpp"
#include "mission/game_manager_references.hpp"
#include "mission/game_manager_toggle_cursor.hpp"
#include "mission/game_manager_toggle_menu.hpp"
#include "mission/game_manager_toggle_pause.hpp"
#include "mission/destroy_this.hpp"
#include "mission/enemy_vahicle_controller.hpp"
#include "mission/in_game_controller.hpp"
#include "mission/input_control.hpp"
#include "mission/level_manager.hpp"
#include "mission/mission_manager.hpp"
#include "mission/player_data_manager.hpp"
#include "mission/player_health.hpp"
#include "mission/player_master.hpp"

void registerMissionTypes(rf::TypeRegistry& registry) {
    registry.add<MissionManager>("MissionManager");
    registry.add<PlayerDataManager>("PlayerDataManager");
    registry.add<Level_Manager>("Level_Manager");
    registry.add<InGameController>("InGameController");
    registry.add<InputControl>("InputControl");
    registry.add<GameManager_Master>("GameManager_Master");
    registry.add<GameManager_ToggleMenu>("GameManager_ToggleMenu");
    registry.add<GameManager_TogglePause>("GameManager_TogglePause");
    registry.add<GameManager_ToggleCursor>("GameManager_ToggleCursor");
    registry.add<GameManager_References>("GameManager_References");
    registry.add<Player_Master>("Player_Master");
    registry.add<Player_Health>("Player_Health");
    registry.add<FPSWeaponShellHandle>("FPSWeaponShellHandle");
    registry.add<Enemy_VahicleController>("Enemy_VahicleController");
    registry.add<DestroyThis>("DestroyThis");
}
