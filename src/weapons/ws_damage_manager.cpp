/*
 * Takes damage off a hit-point pool and ends the object when the pool is used up. ApplyDamage
 * leads to Dead, which can also be called directly through its binding, whatever HP is left.
 */
#include "weapons/ws_damage_manager.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "weapons/weapon_support.hpp"

void WS_DamageManager::ApplyDamage(int damage) {
    // From HP 30, a hit of 30 leaves 0, so another hit before the removal still passes; a hit of
    // 31 leaves -1 and closes this guard.
    if (HP < 0) return;
    if (const rf::AudioClip* clip = weapons::pickClip(world().random(), HitSound))
        weapons::playClipAt(world(), *clip, transform().position());
    HP -= damage;
    if (HP <= 0) Dead();
}

void WS_DamageManager::Dead() {
    ++deaths_;
    if (!Effect.empty()) world().spawn(Effect, transform().position(), transform().rotation());
    // Told before the removal is asked for: components waiting to be destroyed take no messages.
    world().sendToObject(object(), "OnDead");
    world().destroy(&object());
}

void WS_DamageManager::describe(rf::TypeBuilder<WS_DamageManager>& t) {
    t.field("HitSound", &WS_DamageManager::HitSound);
    t.field("Effect", &WS_DamageManager::Effect);
    t.field("HP", &WS_DamageManager::HP);
    t.method("ApplyDamage", &WS_DamageManager::ApplyDamageMessage);
    t.method("Dead", &WS_DamageManager::Dead);
    t.method("Deaths", &WS_DamageManager::deaths);
}
