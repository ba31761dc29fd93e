/*
 * Plays clips through three audio sources that OnCreate stores and the play methods then read, so
 * a call made before creation finds no source and does nothing. Music replaces the clip and volume
 * of its source, while the effects are one-shots that leave the clip alone. Each play method asks
 * SoundManager for its switch at the moment of the call, so turning a switch off does not silence
 * what already plays; for music, StopMusic must be called as well.
 */
#include "economy/sound_controller.hpp"

#include "core/object.hpp"
#include "economy/sound_manager.hpp"

void SoundController::OnCreate() {
    claimSingleton();
    // Both the survivor and a duplicate set up their sources, as the object expects.
    rf::AudioSource* own = object().getComponent<rf::AudioSource>();
    if (own == nullptr) {
        world().log().write("SoundController: " + object().path() +
                            " has no AudioSource for the music; adding one (music will not loop)");
        own = object().addComponent<rf::AudioSource>();
    }
    audioSource = own;
    // Added only after the lookup above, which therefore cannot mistake one of these for the
    // object's own music source.
    hitSoundSource = object().addComponent<rf::AudioSource>();
    typeSoundSource = object().addComponent<rf::AudioSource>();
}

void SoundController::OnBegin() { PlayMainMenuMusic(); }

void SoundController::playMusic(const rf::AudioClip& music, float volume) {
    rf::AudioSource* s = audioSource.get();
    if (s == nullptr) return;
    s->clip = music;
    s->volume = volume;
    s->play();
}

void SoundController::PlayMainMenuMusic() {
    // With music off the source is left untouched, so a track that is already playing goes on.
    if (SoundManager::isMusicOn()) playMusic(mainMenuBg, 0.4f);
}

void SoundController::PlayInGameMusic() {
    if (SoundManager::isMusicOn()) playMusic(inGameBg, 0.3f);
}

void SoundController::StopMusic() {
    if (rf::AudioSource* s = audioSource.get()) s->stop();
}

void SoundController::PlayButtonClick() {
    if (!SoundManager::isSoundOn()) return;
    if (rf::AudioSource* s = audioSource.get()) s->playOneShot(buttonClickClip);
}

void SoundController::PlayHitSound() {
    if (!SoundManager::isSoundOn()) return;
    if (rf::AudioSource* s = hitSoundSource.get()) s->playOneShot(HitSound);
}

void SoundController::PlaytypeSound() {
    if (!SoundManager::isSoundOn()) return;
    rf::AudioSource* s = typeSoundSource.get();
    // Calls that arrive during a typing sound are dropped, not layered. The separate source
    // matters here: music or a hit sound playing elsewhere cannot hold typing back.
    if (s != nullptr && !s->isPlaying()) s->playOneShot(typeSound);
}

void SoundController::PlayerDeathSound() {
    if (!SoundManager::isSoundOn()) return;
    if (rf::AudioSource* s = audioSource.get()) s->playOneShot(playerHitByEnemy);
}

// The three source references are bound as fields too, but OnCreate overwrites whatever they hold
// by then.
void SoundController::describe(rf::TypeBuilder<SoundController>& t) {
    t.field("buttonClickClip", &SoundController::buttonClickClip);
    t.field("mainMenuBg", &SoundController::mainMenuBg);
    t.field("inGameBg", &SoundController::inGameBg);
    t.field("playerHitByEnemy", &SoundController::playerHitByEnemy);
    t.field("HitSound", &SoundController::HitSound);
    t.field("typeSound", &SoundController::typeSound);
    t.field("audioSource", &SoundController::audioSource);
    t.field("hitSoundSource", &SoundController::hitSoundSource);
    t.field("typeSoundSource", &SoundController::typeSoundSource);
    t.method("PlayMainMenuMusic", &SoundController::PlayMainMenuMusic);
    t.method("PlayInGameMusic", &SoundController::PlayInGameMusic);
    t.method("StopMusic", &SoundController::StopMusic);
    t.method("PlayButtonClick", &SoundController::PlayButtonClick);
    t.method("PlayHitSound", &SoundController::PlayHitSound);
    t.method("PlaytypeSound", &SoundController::PlaytypeSound);
    t.method("PlayerDeathSound", &SoundController::PlayerDeathSound);
}

void clickSound() {
    // PlayButtonClick tests the switch again; testing it here first skips the Instance() lookup
    // while sound is off.
    if (!SoundManager::isSoundOn()) return;
    if (SoundController* s = SoundController::Instance()) s->PlayButtonClick();
}
