/*
 * Keeps the music and sound switches as integers in the current World's preferences, read afresh
 * on each query. The stored sense is inverted: 0 means on and anything else off, so setMusic(1)
 * turns music off.
 */
#include "economy/sound_manager.hpp"

#include "core/world.hpp"

namespace {
constexpr const char* kMusic = "music";
constexpr const char* kSound = "sound";

bool switchOn(const char* key) {
    rf::World* w = rf::World::current();
    return w == nullptr || w->prefs().getInt(key) == 0;
}

// Without a World the value is dropped, and switchOn reports on.
void storeSwitch(const char* key, int val) {
    if (rf::World* w = rf::World::current()) w->prefs().setInt(key, val);
}
}  // namespace

bool SoundManager::isSoundOn() { return switchOn(kSound); }

bool SoundManager::isMusicOn() { return switchOn(kMusic); }

void SoundManager::setMusic(int val) { storeSwitch(kMusic, val); }

void SoundManager::setSound(int val) { storeSwitch(kSound, val); }

void SoundManager::describe(rf::TypeBuilder<SoundManager>& t) {
    t.method("isSoundOn", &SoundManager::isSoundOnCall);
    t.method("isMusicOn", &SoundManager::isMusicOnCall);
    t.method("setMusic", &SoundManager::setMusicCall);
    t.method("setSound", &SoundManager::setSoundCall);
}
