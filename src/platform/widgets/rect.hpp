#pragma once
// Rect: an axis-aligned rectangle given by its minimum corner and its size. Screen rectangles
// of widgets use pixels from the bottom-left corner (y up); GUI rectangles use pixels from the
// top-left corner (y down). Each user says which.

#include "core/math.hpp"

namespace rf {

struct Rect {
    float x = 0.0f;       // minimum corner
    float y = 0.0f;
    float width = 0.0f;   // never negative when built through fromCorners
    float height = 0.0f;

    // The rectangle spanned by two opposite corners, in any order.
    static Rect fromCorners(Vec2 a, Vec2 b);

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside.
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

inline Rect Rect::fromCorners(Vec2 a, Vec2 b) {
    const Vec2 lo = glm::min(a, b);
    const Vec2 hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace rf
