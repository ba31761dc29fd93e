#pragma once
// Time of a World: game time (scaled by the time scale) and real time (unscaled).

#include <cstdint>

namespace rf {

struct Time {
    static constexpr float kFixedStep = 0.02f;   // game seconds per physics step
    static constexpr int kMaxFixedStepsPerFrame = 8;

    float gameTime = 0.0f;       // game seconds since the World started
    float deltaTime = 0.0f;      // game seconds of this frame (kFixedStep inside fixed steps)
    float realTime = 0.0f;       // real seconds since the World started
    float realDeltaTime = 0.0f;  // real seconds of this frame
    float timeScale = 1.0f;      // 0 freezes game time, fixed steps, game-time waits and delayed calls
    float fixedTime = 0.0f;      // game time of the last fixed step
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace rf
