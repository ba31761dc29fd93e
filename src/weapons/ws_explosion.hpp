#pragma once
// WS_Explosion: the push of an explosion effect. When it starts, every rigid body with a
// collider within Radius gets gravity, turns non-kinematic and is thrown by an explosion force
// of Force from here (upward modifier 3); one of Sounds plays here.

#include <vector>

#include "core/reflection.hpp"
#include "platform/audio/audio.hpp"

class WS_Explosion : public rf::Component {
public:
    // Strength and reach of the push.
    int Force = 0;
    int Radius = 0;
    // One picked at random plays where the explosion starts.
    std::vector<rf::AudioClip> Sounds;

    // The push; how many bodies were pushed (each body once).
    int Explode();
    // Explode().
    void OnBegin() override { Explode(); }

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<WS_Explosion>& t);
};
