#pragma once
// TrailLine: a straight line of two points in world space (a tracer, a laser). It lays its
// object out along the line (at the midpoint, forward axis along it, z scale = its length,
// x and y scale = `width`), so a unit "box" MeshRenderer on the same object draws it.

#include "core/reflection.hpp"

class TrailLine : public rf::Component {
public:
    // The two ends, world space.
    rf::Vec3 start{0.0f};
    rf::Vec3 end{0.0f, 0.0f, 1.0f};
    // Thickness of the drawn line.
    float width = 0.05f;

    // Sets end `index` (0 start, 1 end; others log a line) and lays the object out again.
    void SetPosition(int index, const rf::Vec3& point);
    // The bound form for the console: SetPosition(index, x, y, z).
    void SetPositionXYZ(int index, float x, float y, float z) { SetPosition(index, {x, y, z}); }
    // Lays the object out along the line.
    void layOut();

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<TrailLine>& t);
};
