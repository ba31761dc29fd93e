/*
 * Keeps a navmesh matched to the world's colliders and serves path queries and agents from it. A
 * rebuild gathers geometry, hashes it with the settings, takes a mesh from the cache or builds
 * one, attaches it to the shared query and then has the agents place themselves. A generation
 * counter marks each change of mesh. Service and agents point at each other, so joining, leaving
 * and destruction have to update the agent's side too.
 */
#include "platform/navigation/navigation.hpp"

#include <algorithm>
#include <string>

#include "core/reflection.hpp"
#include "core/value.hpp"
#include "core/world.hpp"
#include "platform/navigation/nav_geometry.hpp"
#include "platform/navigation/nav_mesh_cache.hpp"
#include "platform/navigation/nav_mesh_detour.hpp"
#include "platform/navigation/nav_query.hpp"

namespace rf {

namespace {

std::string describePoint(const Vec3& v) {
    return "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ", " + formatFloat(v.z) + ")";
}

}  // namespace

// ---- building ----

Navigation::Navigation(World& world, NavSettings settings)
    : world_(world), settings_(settings), query_(std::make_unique<NavQuery>()),
      cache_(std::make_unique<NavMeshCache>(4)) {}

Navigation::~Navigation() {
    // Agents may outlive the service, so their pointers back to it are cleared.
    for (NavAgent* a : agents_) a->registeredWith_ = nullptr;
}

bool Navigation::hasNavMesh() const { return query_->ready(); }

const NavMesh* Navigation::navMesh() const { return query_->mesh(); }

std::size_t Navigation::cachedMeshes() const { return cache_->size(); }

NavBuildReport Navigation::rebuild() {
    NavGeometry geometry = collectNavGeometry(world_);
    NavBuildReport report;
    report.walkableTriangles = geometry.walkableTriangles();
    report.obstacleTriangles = geometry.obstacleTriangles();
    report.inputHash = hashNavInput(geometry, settings_);

    std::shared_ptr<const NavMesh> mesh = cache_->find(report.inputHash, geometry, settings_);
    if (mesh != nullptr) {
        report.fromCache = true;
        ++cacheHits_;
    } else if (auto built = buildNavMesh(geometry, settings_, world_.log())) {
        ++builds_;
        mesh = std::move(built);
        world_.log().write("navigation: navmesh built from " + std::to_string(report.walkableTriangles) +
                           " walkable and " + std::to_string(report.obstacleTriangles) + " obstacle triangles: " +
                           std::to_string(mesh->polygonCount()) + " polygons");
        // The geometry is given away here, which is why the counts and hash went into the report
        // earlier. The mesh is passed as a copy because it is still attached below.
        cache_->insert(report.inputHash, std::move(geometry), settings_, mesh);
    }
    // A cache hit on the mesh already in use skips the attach and leaves the generation alone. A
    // null mesh after a real one does get through, which detaches the old mesh and raises the
    // generation.
    if (mesh.get() != query_->mesh()) {
        if (!query_->attach(mesh)) {
            world_.log().write("navigation: Detour could not open the built navmesh; navigation has no mesh");
            query_->attach(nullptr);
        }
        ++generation_;
    }
    // Read from the query rather than from the local mesh, since Detour may have refused it.
    report.hasMesh = query_->ready();
    report.polygons = report.hasMesh ? query_->mesh()->polygonCount() : 0;
    lastBuild_ = report;

    // Agents that came alive before the service existed join now; every agent re-places itself.
    for (NavAgent* a : world_.findObjectsOfType<NavAgent>())
        if (a->isActiveAndEnabled() && a->registeredWith_ == nullptr) addAgent(*a);
    for (NavAgent* a : agents_) a->ensurePlaced();
    return report;
}

// ---- queries ----

std::optional<Vec3> Navigation::samplePosition(const Vec3& point, float maxDistance) {
    // The negated test also refuses NaN, which a plain "<= 0" would let through. Infinity passes
    // and searches the whole mesh below.
    if (!isFinite(point) || !(maxDistance > 0.0f)) {
        world_.log().write("navigation: samplePosition refused point " + describePoint(point) + " within " +
                           formatFloat(maxDistance) + " (needs a finite point and a positive distance)");
        return std::nullopt;
    }
    const std::optional<NavSnap> hit =
        std::isinf(maxDistance) ? query_->snapAnywhere(point) : query_->snap(point, Vec3(maxDistance));
    // The search covers a box, so a hit can be farther than the straight-line limit. With
    // maxDistance 2, a point offset by (1.9, 0, 1.9) is inside the box but about 2.69 away, and is
    // dropped.
    if (!hit || glm::distance(hit->point, point) > maxDistance) return std::nullopt;
    return hit->point;
}

NavPath Navigation::findPath(const Vec3& from, const Vec3& to) {
    NavPath path;
    if (!isFinite(from) || !isFinite(to)) {
        world_.log().write("navigation: findPath refused non-finite points " + describePoint(from) + " -> " +
                           describePoint(to));
        return path;
    }
    const std::optional<NavSnap> start = query_->snap(from, settings_.snapExtents);
    if (!start) return path;
    const NavPlan plan = query_->plan(start->ref, start->point, to, settings_.snapExtents);
    if (plan.status == NavPathStatus::Invalid) return path;
    query_->straightPath(start->point, plan.end, query_->planPolys(), plan.polyCount, path.corners);
    // The status is set only once there are corners, so a failed straight path still returns
    // Invalid.
    if (!path.corners.empty()) path.status = plan.status;
    return path;
}

// ---- agents and hooks ----

void Navigation::addAgent(NavAgent& agent) {
    // Joining twice keeps one slot, so an agent is not moved twice in a frame.
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
    agent.registeredWith_ = this;
}

void Navigation::removeAgent(NavAgent& agent) {
    std::erase(agents_, &agent);
    if (agent.registeredWith_ == this) agent.registeredWith_ = nullptr;
}

void Navigation::onSceneUnloading(World&) { sceneSwitching_ = true; }

void Navigation::onSceneLoaded(World&) {
    // Cleared before the rebuild, because the rebuild places agents and they are not placed while
    // the flag is set.
    sceneSwitching_ = false;
    rebuild();
}

void Navigation::onLateFrame(World& world) {
    const float dt = world.time().deltaTime;
    for (NavAgent* a : agents_) world.guard(a, "NavAgent movement", [a, dt] { a->frameStep(dt); });
}

// ---- package entry points ----

void registerNavigationTypes(TypeRegistry& registry) { registry.add<NavAgent>("NavAgent"); }

Navigation& installNavigation(World& world, const NavSettings& settings) {
    Navigation* nav = world.service<Navigation>();
    // The settings reach only a newly created service; an existing one keeps its own and is just
    // rebuilt.
    if (nav == nullptr) nav = &world.addService(std::make_unique<Navigation>(world, settings));
    nav->rebuild();
    return *nav;
}

}  // namespace rf
