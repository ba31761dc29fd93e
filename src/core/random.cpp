/*
 * Draws numbers, points and rotations from one shared engine. Each draw moves the engine on, so
 * adding or reordering draws changes the later results for the same seed, while an empty range
 * returns min without drawing.
 */
#include "core/random.hpp"

#include <cmath>

namespace rf {

int Random::range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both ends, hence the minus one: range(3, 5) draws 3 or 4.
    std::uniform_int_distribution<std::int64_t> d(min, static_cast<std::int64_t>(max) - 1);
    return static_cast<int>(d(engine_));
}

float Random::range(float min, float max) {
    // Written as a negation so that a NaN bound also returns min.
    if (!(max > min)) return min;
    // 24 random bits over [0, 2^24] so both ends can come up.
    std::uniform_int_distribution<std::uint32_t> d(0, 1u << 24);
    const float t = static_cast<float>(d(engine_)) / static_cast<float>(1u << 24);
    const float v = min + (max - min) * t;
    // Rounding in the line above can land just past max.
    return v > max ? max : v;
}

Vec3 Random::insideUnitSphere() {
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    // Draws points in the enclosing cube until one falls inside the sphere, which keeps the
    // density even. The sphere fills about 52% of the cube, so two tries are typical, but the
    // number of draws varies.
    for (;;) {
        Vec3 p{d(engine_), d(engine_), d(engine_)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Quat Random::rotation() {
    // Shoemake's uniform random unit quaternion.
    std::uniform_real_distribution<float> d(0.0f, 1.0f);
    const float u1 = d(engine_), u2 = d(engine_) * glm::two_pi<float>(), u3 = d(engine_) * glm::two_pi<float>();
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return glm::normalize(Quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

}  // namespace rf
