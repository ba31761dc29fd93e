#pragma once
// WS_ExplosionObject: the debris of an explosion effect. When it starts it plays one of Sounds
// and throws Num pieces of Prefab around its position, each with a random rotation, a scale of
// Scale (or a random whole scale below it with RandomScale) and a random force within ±Force
// per axis; each piece is removed after LifeTimeObject seconds.

#include <vector>

#include "core/reflection.hpp"
#include "core/spawn_template.hpp"
#include "platform/audio/audio.hpp"

class WS_ExplosionObject : public rf::Component {
public:
    // Limit of the random force per axis.
    rf::Vec3 Force{0.0f};
    // One piece of debris; how many.
    rf::SpawnTemplate Prefab;
    int Num = 0;
    // Scale of each piece (the upper bound with RandomScale).
    int Scale = 20;
    // One picked at random plays where the debris starts.
    std::vector<rf::AudioClip> Sounds;
    // Seconds before each piece is removed.
    float LifeTimeObject = 2.0f;
    // Draw each piece's scale from 1 to Scale - 1.
    bool RandomScale = false;

    // Throws the debris; how many pieces were spawned.
    int Throw();
    // Throw().
    void OnBegin() override { Throw(); }

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<WS_ExplosionObject>& t);
};
