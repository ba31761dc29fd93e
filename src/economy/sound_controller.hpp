#pragma once
// SoundController: plays the menu and mission music and the interface sounds (click, the
// result screens' hit and typing sounds), each only while its switch in SoundManager is on.
// Music and clicks share the object's own AudioSource; two more sources are added at
// creation for the hit and typing sounds. Whether the music loops is that source's setting.
//
// Screens play clicks through clickSound(): sound on and an Instance present.

#include "core/persistent_singleton.hpp"
#include "core/reflection.hpp"
#include "platform/audio/audio.hpp"

class SoundController : public rf::PersistentSingleton<SoundController> {
public:
    rf::AudioClip buttonClickClip;   // button click
    rf::AudioClip mainMenuBg;        // menu music
    rf::AudioClip inGameBg;          // mission music
    rf::AudioClip playerHitByEnemy;  // player death sound
    rf::AudioClip HitSound;          // hit sound of the result screens
    rf::AudioClip typeSound;         // typing sound of the result screens

    // Singleton claim, then (also on a duplicate) takes the object's source and adds two more.
    void OnCreate() override;
    // Starts the menu music.
    void OnBegin() override;

    // Menu music at volume 0.4, from the start, when music is on.
    void PlayMainMenuMusic();
    // Mission music at volume 0.3, from the start, when music is on.
    void PlayInGameMusic();
    // Stops the music source whatever the switches say.
    void StopMusic();
    // The click once over the music, when sound is on.
    void PlayButtonClick();
    // The hit sound once on its own source, when sound is on.
    void PlayHitSound();
    // The typing sound once, when sound is on and it is not already playing.
    void PlaytypeSound();
    // The player death sound once on the music source, when sound is on.
    void PlayerDeathSound();

    // The music and click source (nullptr before creation).
    rf::AudioSource* musicSource() const { return audioSource.get(); }
    // The hit-sound source (nullptr before creation).
    rf::AudioSource* hitSource() const { return hitSoundSource.get(); }
    // The typing-sound source (nullptr before creation).
    rf::AudioSource* typeSource() const { return typeSoundSource.get(); }

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<SoundController>& t);

private:
    // Sets the music clip and volume and plays it from the start.
    void playMusic(const rf::AudioClip& music, float volume);

    rf::Ref<rf::AudioSource> audioSource;
    rf::Ref<rf::AudioSource> hitSoundSource;
    rf::Ref<rf::AudioSource> typeSoundSource;
};

// The screens' click guard: when sound is on and the sound controller exists, PlayButtonClick().
void clickSound();
