#pragma once
// Maths types of the engine (GLM). Axes: +X right, +Y up, +Z forward. Euler angles are in
// degrees and apply roll (Z), then pitch (X), then yaw (Y), so yaw turns about world up.

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rf {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

inline Quat identityQuat() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// Rotation from Euler degrees (x = pitch, y = yaw, z = roll).
Quat eulerToQuat(const Vec3& degrees);
// Euler degrees of a rotation, each in [0, 360).
Vec3 quatToEuler(const Quat& q);
// Rotation whose forward axis points along `forward` with `up` as the up hint.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);

bool isFinite(const Vec3& v);
bool isFinite(const Quat& q);

}  // namespace rf
