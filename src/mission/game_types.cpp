/*
 * Fills a type registry by calling one registration function per platform package and per game
 * folder, so that content can refer to their component types.
 */
#include "mission/game_types.hpp"

#include "economy/economy_types.hpp"
#include "enemy/enemy_types.hpp"
#include "mission/mission_types.hpp"
#include "monetisation/monetisation_types.hpp"
#include "platform/ai/ai.hpp"
#include "platform/animation/animation.hpp"
#include "platform/audio/audio.hpp"
#include "platform/fps/fps.hpp"
#include "platform/input/input.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/render.hpp"
#include "platform/waypoints/waypoints.hpp"
#include "platform/widgets/widgets.hpp"
#include "ui/ui_types.hpp"
#include "weapons/weapons_types.hpp"

// Platform packages come first, then the game folders that build on them. Nothing here discovers
// types by itself: a new package or folder with component types needs its own include and its own
// call in this list.
void registerGameTypes(rf::TypeRegistry& registry) {
    rf::registerPhysicsTypes(registry);
    rf::registerWidgetsTypes(registry);
    rf::registerInputTypes(registry);
    rf::registerNavigationTypes(registry);
    rf::registerAudioTypes(registry);
    rf::registerAnimationTypes(registry);
    rf::registerWaypointsTypes(registry);
    rf::registerFpsTypes(registry);
    rf::registerAiTypes(registry);
    rf::registerRenderTypes(registry);
    registerEconomyTypes(registry);
    registerMonetisationTypes(registry);
    registerMissionTypes(registry);
    registerEnemyTypes(registry);
    registerWeaponsTypes(registry);
    registerUiTypes(registry);
}
