#pragma once
// WS_DamageManager: a plain hit-point pool for destructible objects. ApplyDamage (also the
// message "ApplyDamage" that ray shots send) lowers HP and plays a hit sound; at 0 or below the
// object dies: its Effect is spawned, "OnDead" sent to it and the object removed. Below 0 it
// ignores further damage, while at exactly 0 a further hit dies again (the pool is content).

#include <vector>

#include "core/reflection.hpp"
#include "core/spawn_template.hpp"
#include "platform/audio/audio.hpp"

class WS_DamageManager : public rf::Component {
public:
    // Hit sounds, one picked at random per hit, played where the object stands.
    std::vector<rf::AudioClip> HitSound;
    // Spawned on death; may be empty.
    rf::SpawnTemplate Effect;
    // Hit points.
    int HP = 100;

    // Lowers HP by damage; dies at 0 or below. Ignored while HP is below 0.
    void ApplyDamage(int damage);
    // Bound "ApplyDamage": the message carries a float (ray shots); whole points count.
    void ApplyDamageMessage(float damage) { ApplyDamage(static_cast<int>(damage)); }
    // Spawns the effect, sends the object "OnDead" and removes it.
    void Dead();
    // How many times Dead ran.
    int deaths() const { return deaths_; }

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<WS_DamageManager>& t);

private:
    int deaths_ = 0;
};
