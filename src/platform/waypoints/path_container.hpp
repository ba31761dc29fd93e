#pragma once
// PathContainer: an ordered list of waypoints (transforms) that movers and enemy routes
// follow. The waypoints are the objects listed in `waypoints`, or, when that list is empty,
// the container's own children in hierarchy order (active or not).

#include <cstddef>
#include <vector>

#include "core/component.hpp"
#include "core/math.hpp"
#include "core/reflection.hpp"

namespace rf {

class SceneObject;
class Transform;

class PathContainer : public Component {
public:
    std::vector<Ref<SceneObject>> waypoints;  // in route order; empty: use the children

    // The waypoint transforms in route order; valid until objects are destroyed or moved in
    // the hierarchy, so read it afresh each frame. Listed objects that are gone are skipped
    // (one log line per container).
    std::vector<Transform*> points() const;
    // The waypoints' world positions, in route order.
    std::vector<Vec3> positions() const;
    // Number of waypoints points() returns.
    std::size_t size() const { return points().size(); }

    // Field "waypoints" and the method Count.
    static void describe(TypeBuilder<PathContainer>& t);

private:
    int count() const { return static_cast<int>(size()); }
    mutable bool warnedMissing_ = false;
};

}  // namespace rf
