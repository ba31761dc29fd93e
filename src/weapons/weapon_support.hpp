#pragma once
// Small shared steps of the projectile weapons: the tagged objects a launcher or missile may aim
// at, how an object lies relative to a shooter, random picks from the World's seeded random,
// and one-off sounds played where something happened.

#include <string>
#include <vector>

#include "core/math.hpp"
#include "core/ref.hpp"
#include "platform/audio/audio.hpp"

namespace rf {
class SceneObject;
class Transform;
class World;
class Random;
}  // namespace rf

namespace weapons {

// 2 to the power 31: the "no candidate yet" distance of the lock and target searches.
inline constexpr float kNoCandidate = 2147483648.0f;

// Where `target` lies seen from `from`: unit direction, its dot with `from`'s forward axis, and
// the distance. A target on the shooter's own position reads as straight ahead at distance 0.
struct Bearing {
    rf::Vec3 direction{0.0f, 0.0f, 1.0f};
    float dot = 1.0f;
    float distance = 0.0f;
};
Bearing bearingTo(const rf::Transform& from, const rf::Vec3& target);

// The active objects carrying `tag`, in hierarchy order (none for an empty tag).
std::vector<rf::SceneObject*> taggedObjects(rf::World& world, const std::string& tag);

// True when the object exists and is not being destroyed.
bool alive(const rf::Ref<rf::SceneObject>& object);

// A vector whose components are drawn uniformly from [-limit.c, limit.c].
rf::Vec3 randomSpread(rf::Random& random, const rf::Vec3& limit);

// One clip of `clips` picked uniformly, or nullptr when the list is empty.
const rf::AudioClip* pickClip(rf::Random& random, const std::vector<rf::AudioClip>& clips);

// Plays `clip` once at `position` on a short-lived sound object (removed when the clip ends).
void playClipAt(rf::World& world, const rf::AudioClip& clip, const rf::Vec3& position);

// True when `object`'s tag equals one of `tags` (exact string equality).
bool tagIn(const rf::SceneObject& object, const std::vector<std::string>& tags);

}  // namespace weapons
