/*
 * Turns one weapon object into several spawned ones, each facing a tagged object. Chain walks the
 * tags and measures candidates from this object's transform, and handOver passes on the owner and
 * tags, which must therefore be set before OnBegin runs the chain. The spawn count spans all tags,
 * while the distance record starts afresh for each tag.
 */
#include "weapons/ws_chain_damage.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "weapons/weapon_base.hpp"
#include "weapons/weapon_support.hpp"

void WS_ChainDamage::handOver(rf::SceneObject& link, rf::SceneObject& aimedAt) const {
    if (WS_WeaponBase* dmg = link.getComponent<WS_WeaponBase>()) {
        dmg->Owner = Owner;
        dmg->TargetTag = TargetTag;
        dmg->IgnoreTag = IgnoreTag;
    }
    if (WeaponBase* mover = link.getComponent<WeaponBase>()) {
        mover->Owner = Owner;
        mover->TargetTag = TargetTag;
        mover->IgnoreTag = IgnoreTag;
        mover->Target = rf::Ref<rf::SceneObject>(&aimedAt);
    }
}

int WS_ChainDamage::Chain() {
    int count = 0;
    bool anyTarget = false;
    for (const std::string& tag : TargetTag) {
        float best = static_cast<float>(Distance);
        for (rf::SceneObject* o : weapons::taggedObjects(world(), tag)) {
            anyTarget = true;
            const rf::Vec3 at = o->transform().position();
            const weapons::Bearing b = weapons::bearingTo(transform(), at);
            // The record tightens even when the checks below reject the object. With distances 40,
            // 60 and 20 only the first and third get past this line, and a near object outside the
            // cone still shuts out farther ones.
            if (!(b.distance < best)) continue;
            best = b.distance;
            // With NumberChain 5 a count of 5 still passes, which allows a sixth spawn.
            if (b.dot < Direction || ChainObject.empty() || count > NumberChain) continue;
            if (rf::SceneObject* link = world().spawn(ChainObject, transform().position(), transform().rotation())) {
                link->transform().lookAt(at);
                handOver(*link, *o);
                ++count;
            }
        }
    }
    if (ChainObject.empty())
        world().log().write("WS_ChainDamage " + object().path() + ": no ChainObject template, the chain spawns nothing");
    else if (!anyTarget)
        world().log().write("WS_ChainDamage " + object().path() + ": no object carries a TargetTag, the chain has no target");
    return count;
}

void WS_ChainDamage::describe(rf::TypeBuilder<WS_ChainDamage>& t) {
    t.field("ChainObject", &WS_ChainDamage::ChainObject);
    t.field("NumberChain", &WS_ChainDamage::NumberChain);
    t.field("Distance", &WS_ChainDamage::Distance);
    t.field("Direction", &WS_ChainDamage::Direction);
    t.method("Chain", &WS_ChainDamage::Chain);
}
