/*
 * Stateless helpers for aiming, target lists, random picks and one-shot sounds; the world or
 * random source they need is passed in by the caller.
 */
#include "weapons/weapon_support.hpp"

#include <algorithm>
#include <cmath>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/fps/fps.hpp"

namespace weapons {

Bearing bearingTo(const rf::Transform& from, const rf::Vec3& target) {
    Bearing b;
    const rf::Vec3 delta = target - from.position();
    b.distance = glm::length(delta);
    // Guards the division; otherwise direction and dot keep their straight-ahead defaults. For an
    // offset of (3, 0, 4) the distance is 5, the direction (0.6, 0, 0.8), and the dot 0.8 when
    // forward is +z.
    if (b.distance > 0.0f && std::isfinite(b.distance)) {
        b.direction = delta / b.distance;
        b.dot = glm::dot(b.direction, from.forward());
    }
    return b;
}

std::vector<rf::SceneObject*> taggedObjects(rf::World& world, const std::string& tag) {
    if (tag.empty()) return {};
    std::vector<rf::SceneObject*> found = world.findAllWithTag(tag);
    std::erase_if(found, [](rf::SceneObject* o) { return o->destroyPending(); });
    return found;
}

bool alive(const rf::Ref<rf::SceneObject>& object) {
    const rf::SceneObject* o = object.get();
    return o != nullptr && !o->destroyPending();
}

rf::Vec3 randomSpread(rf::Random& random, const rf::Vec3& limit) {
    // A negative limit would turn the range around, so -2 is treated as 2.
    const rf::Vec3 l = glm::abs(limit);
    const float x = random.range(-l.x, l.x);
    const float y = random.range(-l.y, l.y);
    const float z = random.range(-l.z, l.z);
    return {x, y, z};
}

const rf::AudioClip* pickClip(rf::Random& random, const std::vector<rf::AudioClip>& clips) {
    if (clips.empty()) return nullptr;
    // Relies on the integer range leaving out its upper bound. The result points into the caller's
    // vector and is valid only while that vector is unchanged.
    return &clips[static_cast<std::size_t>(random.range(0, static_cast<int>(clips.size())))];
}

void playClipAt(rf::World& world, const rf::AudioClip& clip, const rf::Vec3& position) {
    if (clip.empty()) return;
    rf::SceneObject* speaker = world.createObject("One shot audio");
    speaker->transform().setPosition(position);
    rf::AudioSource* source = speaker->addComponent<rf::AudioSource>();
    source->playOneShot(clip);
    // A clip of unknown length counts as 0 seconds.
    rf::removeAfter(*speaker, static_cast<float>(rf::clipLength(clip).value_or(0.0)));
}

bool tagIn(const rf::SceneObject& object, const std::vector<std::string>& tags) {
    return std::any_of(tags.begin(), tags.end(), [&](const std::string& t) { return object.compareTag(t); });
}

}  // namespace weapons
