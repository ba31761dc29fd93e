#pragma once
// A small world for waypoint tests: a path of waypoints, a mover and a probe that records
// which waypoint events ran.

#include <gtest/gtest.h>

#include <vector>

#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"
#include "platform/waypoints/waypoints.hpp"

namespace rf::test {

// Receives waypoint events: Hit(i) records i.
struct WaypointProbe : Component {
    std::vector<int> hits;
    void Hit(int i) { hits.push_back(i); }
    static void describe(TypeBuilder<WaypointProbe>& t) { t.method("Hit", &WaypointProbe::Hit); }
};

inline void registerWaypointTestTypes() {
    registerWaypointsTypes(TypeRegistry::global());
    TypeRegistry::global().add<WaypointProbe>("WaypointProbe");
}

// An event that calls probe.Hit(value).
inline PathWaypointEvent hitEvent(SceneObject* probe, int waypoint, int value) {
    PathWaypointEvent e;
    e.waypoint = waypoint;
    e.event.bindings.push_back(Binding{Ref<SceneObject>(probe), "WaypointProbe", "Hit", Value{value}});
    return e;
}

class WaypointWorld : public ::testing::Test {
public:
    void SetUp() override {
        registerWaypointTestTypes();  // before the probe exists, so bindings can find it by type
        probeObject = world.createObject("Probe");
        probe = probeObject->addComponent<WaypointProbe>();
    }

    // A path whose waypoints are children at `points`.
    PathContainer* makePath(const std::vector<Vec3>& points, const char* name = "Path") {
        SceneObject* p = world.createObject(name);
        for (std::size_t i = 0; i < points.size(); ++i)
            world.createObject("Waypoint " + std::to_string(i), p)->transform().setPosition(points[i]);
        return p->addComponent<PathContainer>();
    }
    // A mover at `at` with an event on every waypoint of `path` reporting its index.
    PathMover* makeMover(PathContainer* path, Vec3 at = Vec3(0.0f)) {
        moverObject = world.createObject("Mover");
        moverObject->transform().setPosition(at);
        PathMover* m = moverObject->addComponent<PathMover>();
        m->path = path;
        if (path != nullptr)
            for (int i = 0; i < static_cast<int>(path->size()); ++i) m->events.push_back(hitEvent(probeObject, i, i));
        return m;
    }
    void frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    Vec3 position() const { return moverObject->transform().position(); }
    const std::vector<int>& hits() const { return probe->hits; }
    int linesWith(std::string_view text) {
        int n = 0;
        for (const auto& l : world.log().lines()) n += l.find(text) != std::string::npos;
        return n;
    }

    World world;
    SceneObject* probeObject = nullptr;
    WaypointProbe* probe = nullptr;
    SceneObject* moverObject = nullptr;
};

}  // namespace rf::test
