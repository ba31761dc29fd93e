/*
 * Scatters copies of a template around this object, all within the one call to Throw that OnBegin
 * makes. Each piece gets its removal time, scale and force right after it is spawned, and the
 * random draws come from the world's shared generator.
 */
#include "weapons/ws_explosion_object.hpp"

#include <algorithm>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/fps/fps.hpp"
#include "platform/physics/physics.hpp"
#include "weapons/weapon_support.hpp"

int WS_ExplosionObject::Throw() {
    rf::Random& random = world().random();
    const rf::Vec3 centre = transform().position();
    if (const rf::AudioClip* clip = weapons::pickClip(random, Sounds)) weapons::playClipAt(world(), *clip, centre);
    if (Prefab.empty() || Num <= 0) return 0;
    int spawned = 0;
    for (int n = 0; n < Num; ++n) {
        // The upper limit is left out of the range, so after the division x and z run from -1.0 to
        // 0.9 and y from -1.0 to 1.9. Separate variables also fix the order of the draws, which
        // function arguments would not.
        const int i = random.range(-10, 10), j = random.range(-10, 20), k = random.range(-10, 10);
        const rf::Vec3 offset = rf::Vec3(static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)) / 10.0f;
        rf::SceneObject* piece = world().spawn(Prefab, centre + offset, random.rotation());
        if (piece == nullptr) break;  // the template does not load: the library said why
        ++spawned;
        rf::removeAfter(*piece, std::max(0.0f, LifeTimeObject));
        // A piece that has come to rest sleeps out the rest of its life, as a fallen body does.
        if (auto* removal = piece->getComponent<rf::BodyRemoval>()) removal->sleepWhenSettled = true;
        // With RandomScale, a Scale of 20 gives 1 to 19, and a Scale of 1 or less gives 1 without
        // a draw. Without it, a Scale of 0 or below leaves the template's own scale in place.
        const int s = RandomScale ? (Scale > 1 ? random.range(1, Scale) : 1) : Scale;
        if (s > 0) piece->transform().setLocalScale(rf::Vec3(static_cast<float>(s)));
        if (rf::RigidBody* body = piece->getComponent<rf::RigidBody>())
            body->addForce(weapons::randomSpread(random, Force));
    }
    return spawned;
}

void WS_ExplosionObject::describe(rf::TypeBuilder<WS_ExplosionObject>& t) {
    t.field("Force", &WS_ExplosionObject::Force);
    t.field("Prefab", &WS_ExplosionObject::Prefab);
    t.field("Num", &WS_ExplosionObject::Num);
    t.field("Scale", &WS_ExplosionObject::Scale);
    t.field("Sounds", &WS_ExplosionObject::Sounds);
    t.field("LifeTimeObject", &WS_ExplosionObject::LifeTimeObject);
    t.field("RandomScale", &WS_ExplosionObject::RandomScale);
    t.method("Throw", &WS_ExplosionObject::Throw);
}
