#pragma once
// Random: the seeded random source of a World. Same seed, same sequence.

#include <cstdint>
#include <random>

#include "core/math.hpp"

namespace rf {

class Random {
public:
    explicit Random(std::uint64_t seed = 0) : engine_(seed) {}

    void reseed(std::uint64_t seed) { engine_.seed(seed); }

    // Integer in [min, max); min when max <= min.
    int range(int min, int max);
    // Float in [min, max], both ends included; min when max <= min.
    float range(float min, float max);
    // Float in [0, 1].
    float value() { return range(0.0f, 1.0f); }
    // A point inside the unit sphere, uniformly distributed in its volume.
    Vec3 insideUnitSphere();
    // A uniformly distributed rotation.
    Quat rotation();

private:
    std::mt19937_64 engine_;
};

}  // namespace rf
