#pragma once
// The game's answers to the first-person package's call-backs:
//   damage to the player   ignored once the level is completed; a wound (1 to below 70 hit
//                          points) with a medikit in stock opens the "MediPack" hint; a
//                          lethal hit fails the level before the player dies;
//   first shot of a weapon every enemy in the scene is alerted;
//   each thrown grenade    one grenade is taken from the stock and the HUD count refreshed
//                          (both skipped without the weapon catalogue).
// Each answer looks the game's components up when it runs, so it serves any scene.

namespace rf {
class World;
}

// Installs the answers into `world`'s first-person package service (replacing earlier ones).
void installPlayerPackageHooks(rf::World& world);
