#pragma once
// What the navigation tests share: a world with a ground and obstacles (physics BoxColliders
// marked Walkable or Obstacle), agents, and helpers to run frames and read the log.

#include <memory>
#include <string>
#include <vector>

#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/physics.hpp"

namespace rf::navtest {

using Box = BoxCollider;

// Registers NavAgent and the physics types (BoxCollider for the scene files).
void registerTypes();

// An object at `position` with a box of `size` centred on it.
Box& addBox(World& world, const std::string& name, const Vec3& position, const Vec3& size, NavArea area);

// The ground every test walks on: 40 x 40 m, top face at y = 0.
inline constexpr float kGroundHalf = 20.0f;
Box& addGround(World& world);
// A wall 2 m thick (x), 12 m long (z), 2 m high, standing on the ground at the origin.
Box& addWall(World& world, float x = 0.0f, float z = 0.0f);
// A closed pen of walls around (cx, cz): 5 x 5 m inside, walls 1 m thick.
void addPen(World& world, float cx, float cz);

// An agent object at `position`.
NavAgent& addAgent(World& world, const std::string& name, const Vec3& position);

// Runs `frames` frames of 1/60 s.
void runFrames(World& world, int frames);
// Runs frames until `done` holds (checked after each) or `maxFrames` ran; returns frames run.
template <class Pred>
int runUntil(World& world, Pred done, int maxFrames) {
    for (int i = 1; i <= maxFrames; ++i) {
        world.step(1.0f / 60.0f);
        if (done()) return i;
    }
    return maxFrames;
}

// Lines of the world's log that contain `text`.
int countLogLines(World& world, const std::string& text);

// Horizontal distance.
float flatDistance(const Vec3& a, const Vec3& b);

}  // namespace rf::navtest
