// PhysicsWorld: checks what callers hand in, then asks the Bullet side. Also the package's
// register and install functions.

#include "platform/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/value.hpp"
#include "core/world.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_bullet.hpp"

namespace rf {

namespace {

std::string vecText(const Vec3& v) {
    return "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ", " + formatFloat(v.z) + ")";
}

// A cast's unit direction and capped length. False when nothing can be hit; a bad origin or
// direction also logs.
bool prepareCast(const World& world, const char* query, const Vec3& origin, const Vec3& direction,
                 float maxDistance, Vec3& dir, float& distance) {
    const float len = glm::length(direction);
    // Written as !(len > 0) so that a NaN length is refused along with zero. An infinite
    // maxDistance is let through on purpose of the cap below; only NaN counts as no distance.
    if (!isFinite(origin) || !isFinite(direction) || !(len > 0.0f) || std::isnan(maxDistance)) {
        const_cast<World&>(world).log().write(std::string("physics: ") + query + " from " + vecText(origin) +
                                              " along " + vecText(direction) + " up to " +
                                              formatFloat(maxDistance) +
                                              " refused: it needs a finite origin, a non-zero finite direction and "
                                              "a distance; nothing is hit");
        return false;
    }
    // A zero or negative distance is an empty cast, not a mistake, so it ends without a log line.
    if (!(maxDistance > 0.0f)) return false;
    // Dividing by the length keeps distances in world units whatever the caller's vector: (0, 0,
    // 2) with maxDistance 5 reaches 5 units along z, not 10.
    dir = direction / len;
    distance = std::min(maxDistance, PhysicsWorld::kMaxQueryDistance);
    return true;
}

// Guards the layer matrix, an array of kLayerCount words with one bit per layer: a bad first index
// would read outside the array and a bad second one would shift too far.
bool layerInRange(World& world, int a, int b) {
    if (a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount) return true;
    world.log().write("physics: layers " + std::to_string(a) + " and " + std::to_string(b) +
                      " are not both in 0..31; the layer collision matrix is unchanged");
    return false;
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : backend_(std::make_unique<physics_detail::BulletPhysics>(world)) {}

// Defaulted here because destroying the backend needs the complete BulletPhysics type, which this
// source includes.
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return backend_->gravity(); }

void PhysicsWorld::setGravity(const Vec3& g) {
    // A NaN or infinite gravity would spread into body velocities and positions on the next step,
    // so the old value stays in force.
    if (!isFinite(g)) {
        backend_->world().log().write("physics: gravity " + vecText(g) + " refused (not finite); kept " +
                                      vecText(backend_->gravity()));
        return;
    }
    backend_->setGravity(g);
}

int PhysicsWorld::solverIterations() const { return backend_->solverIterations(); }

void PhysicsWorld::setSolverIterations(int iterations) {
    if (iterations < 1 || iterations > kMaxSolverIterations) {
        backend_->world().log().write("physics: solver iterations " + std::to_string(iterations) +
                                      " refused (1 to " + std::to_string(kMaxSolverIterations) + "); kept " +
                                      std::to_string(backend_->solverIterations()));
        return;
    }
    backend_->setSolverIterations(iterations);
}

void PhysicsWorld::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerInRange(backend_->world(), layerA, layerB)) backend_->ignoreLayers(layerA, layerB, ignore);
}

bool PhysicsWorld::layerCollisionIgnored(int layerA, int layerB) const {
    // Checks the range itself instead of calling layerInRange, so asking about a layer that does
    // not exist answers false without logging.
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return false;
    return backend_->layersIgnored(layerA, layerB);
}

void PhysicsWorld::ignoreCollision(const Collider& a, const Collider& b, bool ignore) {
    if (&a == &b) return;  // a collider never collides with itself anyway
    backend_->ignorePair(a, b, ignore);
}

bool PhysicsWorld::collisionIgnored(const Collider& a, const Collider& b) const { return backend_->pairIgnored(a, b); }

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                LayerMask mask, QueryTriggers triggers) const {
    Vec3 dir;
    float distance = 0.0f;
    // prepareCast runs before the mask test, so bad arguments are logged even when an empty mask
    // means nothing could be hit. The other casts keep the same order.
    if (!prepareCast(backend_->world(), "raycast", origin, direction, maxDistance, dir, distance) || mask == 0)
        return std::nullopt;
    return backend_->raycast(origin, dir, distance, mask, triggers);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 LayerMask mask, QueryTriggers triggers) const {
    Vec3 dir;
    float distance = 0.0f;
    if (!prepareCast(backend_->world(), "raycastAll", origin, direction, maxDistance, dir, distance) || mask == 0)
        return {};
    return backend_->raycastAll(origin, dir, distance, mask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, LayerMask mask, QueryTriggers triggers) const {
    // The radius is judged before the rest, so a call with both a bad radius and a bad direction
    // logs only the radius.
    if (!std::isfinite(radius) || radius < 0.0f) {
        backend_->world().log().write("physics: sphereCast refused radius " + formatFloat(radius) +
                                      ": it needs a finite radius of at least 0; nothing is hit");
        return std::nullopt;
    }
    Vec3 dir;
    float distance = 0.0f;
    if (!prepareCast(backend_->world(), "sphereCast", origin, direction, maxDistance, dir, distance) || mask == 0)
        return std::nullopt;
    // A sphere of radius 0 is a point, and sweeping a point is a raycast, so the backend's
    // sphereCast only ever gets a positive radius from here.
    if (radius == 0.0f) return backend_->raycast(origin, dir, distance, mask, triggers);
    return backend_->sphereCast(origin, radius, dir, distance, mask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::lineCast(const Vec3& from, const Vec3& to, LayerMask mask,
                                                 QueryTriggers triggers) const {
    // Equal end points are an empty segment and give no hit quietly; without this line prepareCast
    // would log their zero direction as an error. The finite tests matter because two equal
    // infinite points also compare equal, and those should go on to be refused with a log line.
    if (isFinite(from) && isFinite(to) && from == to) return std::nullopt;
    const Vec3 d = to - from;
    Vec3 dir;
    float distance = 0.0f;
    // The segment's own length serves as the maximum distance, so the ray ends at the far point:
    // from (0, 0, 0) to (0, 3, 4) it covers 5 units. A segment longer than kMaxQueryDistance is
    // cut off there.
    if (!prepareCast(backend_->world(), "lineCast", from, d, glm::length(d), dir, distance) || mask == 0)
        return std::nullopt;
    return backend_->raycast(from, dir, distance, mask, triggers);
}

std::vector<Ref<Collider>> PhysicsWorld::overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                       QueryTriggers triggers) const {
    if (!isFinite(center) || !std::isfinite(radius) || radius < 0.0f) {
        backend_->world().log().write("physics: overlapSphere at " + vecText(center) + " with radius " +
                                      formatFloat(radius) +
                                      " refused: it needs a finite centre and a finite radius of at least 0");
        return {};
    }
    // Comes after the argument check, so an empty mask does not hide a bad centre or radius from
    // the log.
    if (mask == 0) return {};
    // A radius of 0 asks which colliders hold the point.
    return backend_->overlapSphere(center, std::max(radius, 1e-4f), mask, triggers);
}

void PhysicsWorld::syncTransforms() { backend_->syncTransforms(); }

// Each call is exactly one simulation step of dt, with its collision callbacks delivered inside
// it.
void PhysicsWorld::onFixedStep(World&, float dt) { backend_->step(dt); }

// ---- package functions ----

void registerPhysicsTypes(TypeRegistry& registry) {
    // Collider is registered ahead of the four shapes that name it as their base; RigidBody stands
    // apart, as it is not a Collider.
    registry.add<Collider>("Collider");
    registry.add<BoxCollider, Collider>("BoxCollider");
    registry.add<SphereCollider, Collider>("SphereCollider");
    registry.add<CapsuleCollider, Collider>("CapsuleCollider");
    registry.add<MeshCollider, Collider>("MeshCollider");
    registry.add<RigidBody>("RigidBody");
}

// Can be called again: a second call returns the service already in the world and attaches
// nothing, so no component joins twice. The world owns the service, and the returned reference
// lasts as long as the world keeps it.
PhysicsWorld& installPhysics(World& world) {
    if (PhysicsWorld* existing = world.service<PhysicsWorld>()) return *existing;
    PhysicsWorld& physics = world.addService(std::make_unique<PhysicsWorld>(world));
    // Colliders and bodies that went live before the service existed join now.
    world.visitActive([&](SceneObject& o) {
        for (auto& c : o.components()) {
            // Disabled or inactive components are left out, since membership covers live ones
            // only.
            if (!c->isActiveAndEnabled()) continue;
            // A collider may be attached before or after its object's body. Attaching only marks
            // the object's record for a rebuild, and the Bullet objects are built together at the
            // next flush, when both are known.
            if (auto* collider = dynamic_cast<Collider*>(c.get())) physics.backend().attach(*collider);
            if (auto* body = dynamic_cast<RigidBody*>(c.get())) physics.backend().attach(*body);
        }
        return true;
    });
    return physics;
}

}  // namespace rf
