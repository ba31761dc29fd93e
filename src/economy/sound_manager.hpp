#pragma once
// SoundManager: the music and sound-effect switches, kept in the PrefsStore ("music",
// "sound": 0 = on, anything else = off; a missing key reads on). The switches are static
// and stateless; the component form only exists so content and the console can reach them.
// Without a World the switches read on and writes are dropped.

#include "core/component.hpp"
#include "core/reflection.hpp"

class SoundManager : public rf::Component {
public:
    // The stored "sound" switch is 0.
    static bool isSoundOn();
    // The stored "music" switch is 0.
    static bool isMusicOn();
    // Stores val under "music" unchanged (the menu writes 1 for off, 0 for on).
    static void setMusic(int val);
    // Stores val under "sound" unchanged.
    static void setSound(int val);

    // Bound methods (forwarding to the statics) for content and the console.
    static void describe(rf::TypeBuilder<SoundManager>& t);

private:
    bool isSoundOnCall() { return isSoundOn(); }
    bool isMusicOnCall() { return isMusicOn(); }
    void setMusicCall(int val) { setMusic(val); }
    void setSoundCall(int val) { setSound(val); }
};
