/*
 * Gathers the route as transforms, from the listed waypoints or, when none are listed, from the
 * children. positions() and the bound Count both go through points(), so they share its filtering
 * and its single warning, and each call collects the route again.
 */
#include "platform/waypoints/path_container.hpp"

#include "core/object.hpp"
#include "core/world.hpp"

namespace rf {

std::vector<Transform*> PathContainer::points() const {
    std::vector<Transform*> out;
    if (waypoints.empty()) {
        const Transform& t = object().transform();
        for (std::size_t i = 0; i < t.childCount(); ++i)
            if (!t.child(i).object().destroyPending()) out.push_back(&t.child(i));
        return out;
    }
    bool missing = false;
    for (const Ref<SceneObject>& w : waypoints) {
        SceneObject* o = w.get();
        // A skipped entry leaves no gap: from A, a destroyed B and C the result is A, C, so C has
        // index 1 here although it is entry 2 of the list.
        if (o == nullptr || o->destroyPending()) {
            missing = true;
            continue;
        }
        out.push_back(&o->transform());
    }
    if (missing && !warnedMissing_) {
        warnedMissing_ = true;
        world().log().write("waypoints: " + object().path() +
                            " (PathContainer): some listed waypoints are unset or destroyed; they are skipped");
    }
    return out;
}

std::vector<Vec3> PathContainer::positions() const {
    std::vector<Vec3> out;
    for (Transform* t : points()) out.push_back(t->position());
    return out;
}

void PathContainer::describe(TypeBuilder<PathContainer>& t) {
    t.field("waypoints", &PathContainer::waypoints);
    t.method("Count", &PathContainer::count);
}

}  // namespace rf
