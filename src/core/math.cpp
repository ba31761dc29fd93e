/*
 * Converts between Euler degrees, quaternions and facing directions. eulerToQuat and quatToEuler
 * rely on the same rotation order, so a change to one needs the matching change in the other.
 * lookRotation builds its result from an orthonormal basis instead of angles.
 */
#include "core/math.hpp"

#include <cmath>

namespace rf {

Quat eulerToQuat(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    const Quat qx = glm::angleAxis(r.x, kRight);
    const Quat qy = glm::angleAxis(r.y, kUp);
    const Quat qz = glm::angleAxis(r.z, kForward);
    return glm::normalize(qy * qx * qz);
}

static float wrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // Adding 360 to -0.00001 rounds to 360.0f, so values this close to a full turn become 0 to
    // keep the range half-open.
    if (a >= 360.0f || std::fabs(a - 360.0f) < 1e-4f) a = 0.0f;
    if (std::fabs(a) < 1e-4f) a = 0.0f;
    return a;
}

Vec3 quatToEuler(const Quat& qIn) {
    // Inverse of qy * qx * qz: the rotation matrix is Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m[col][row]
    const float sinX = -m[2][1];
    float x, y, z;
    // Near ±90 degrees of pitch, yaw and roll turn about the same axis, so roll is fixed at 0 and
    // yaw takes both: pitch 90, yaw 30, roll 10 comes back as yaw 20.
    if (std::fabs(sinX) > 0.99999f) {
        x = std::copysign(glm::half_pi<float>(), sinX);
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    } else {
        x = std::asin(sinX);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    if (glm::dot(forward, forward) < 1e-12f) return identityQuat();
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    // An `up` parallel to f gives a zero cross product, which cannot be normalized, so an axis
    // well away from f replaces it.
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(std::fabs(f.y) < 0.9f ? kUp : kRight, f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

bool isFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool isFinite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace rf
