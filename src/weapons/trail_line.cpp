/*
 * Keeps an object's transform in step with a two-point line. SetPosition stores one end and calls
 * layOut, which derives position, rotation and scale from both ends; assigning the fields directly
 * moves nothing until layOut runs.
 */
#include "weapons/trail_line.hpp"

#include "core/object.hpp"
#include "core/world.hpp"

void TrailLine::SetPosition(int index, const rf::Vec3& point) {
    if (index == 0) start = point;
    else if (index == 1) end = point;
    else {
        world().log().write("TrailLine " + object().path() + ": point " + std::to_string(index) +
                            " does not exist (a trail has points 0 and 1)");
        return;
    }
    layOut();
}

void TrailLine::layOut() {
    const rf::Vec3 along = end - start;
    const float length = glm::length(along);
    transform().setPosition((start + end) * 0.5f);
    // Coinciding ends have no direction and would divide by zero, so the last rotation stays.
    if (length > 0.0f) transform().setRotation(rf::lookRotation(along / length));
    transform().setLocalScale({width, width, length});
}

void TrailLine::describe(rf::TypeBuilder<TrailLine>& t) {
    t.field("start", &TrailLine::start);
    t.field("end", &TrailLine::end);
    t.field("width", &TrailLine::width);
    t.method("SetPosition", &TrailLine::SetPositionXYZ);
    t.method("LayOut", &TrailLine::layOut);
}
