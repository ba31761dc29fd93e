#pragma once
// Time of a World: game time (scaled by the time scale) and real time (unscaled).

#include <cstdint>

namespace rf {

struct Time {
    static constexpr float kFixedStep = 0.02f;   // game seconds per physics step
    static constexpr int kMaxFixedStepsPerFrame = 8;

    // Totals are doubles so an hour of 1/60 s frames stays exact to the microsecond.
    double gameTime = 0.0;       // game seconds since the World started
    float deltaTime = 0.0f;      // game seconds of this frame (kFixedStep inside fixed steps)
    double realTime = 0.0;       // real seconds since the World started
    float realDeltaTime = 0.0f;  // real seconds of this frame
    float timeScale = 1.0f;      // 0 freezes game time, fixed steps, game-time waits and delayed calls
    double fixedTime = 0.0;      // game time of the last fixed step
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace rf
