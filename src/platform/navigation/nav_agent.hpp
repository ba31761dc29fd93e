#pragma once
// NavAgent: moves its object over the navmesh toward a destination.
//
// Paths are computed synchronously: setDestination plans at once, so pathPending() is always
// false and remainingDistance() is valid as soon as setDestination returns.
//
// Each frame (Navigation::onLateFrame, see nav_service.hpp) an active agent with a path:
//   - follows the corners of its path, its speed changing by at most `acceleration` per second
//     toward `speed`; with autoBraking it slows down so as to come to rest at the stopping
//     distance, without it runs at full speed and halts there;
//   - keeps its object on the mesh surface (the surface sits about one cell height above the
//     collider tops) and, with updateRotation, turns the object's yaw toward its heading at
//     `angularSpeed` degrees per second;
//   - while stopped (setStopped(true)) keeps its path but slows to rest at `acceleration`.
// Movement uses game time: nothing moves while the time scale is 0.
// An object moved by something else (its transform set directly) is followed: the agent slides
// to the new place over the mesh (short moves) or snaps onto the mesh there (long ones).
// With updatePosition false the agent never moves the object; it tracks where the object is and
// reports the desired velocity, for a controller that does the walking.
//
// Placement: an agent is on the mesh when its object is within the service's snapExtents (the
// vertical reach at least `height`) of it. An agent off the mesh logs one line (again only after
// it has been on the mesh in between), reports isOnNavMesh() false, refuses setDestination, and
// has no path. It is placed again whenever its object moves, a mesh is built, or warp is called.
// While a scene is being switched (the new scene's OnCreate and OnActivate) no agent is placed:
// the new scene's mesh is built right after, and operations before that return false.
//
// A disabled agent (or one on an inactive object) does not move and has no path: setDestination,
// warp and resetPath log one line per call and do nothing (setDestination and warp return
// false). The settings (speed, setStopped, ...) can be changed at any time.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "core/component.hpp"
#include "core/math.hpp"
#include "platform/navigation/nav_path.hpp"

namespace rf {

template <class T>
class TypeBuilder;
class Navigation;
struct NavAgentMotion;

class NavAgent : public Component {
public:
    // Allocates nothing: the motion state is made on first placement.
    NavAgent();
    ~NavAgent() override;

    // ---- content fields ----
    float speed = 3.5f;            // top speed along the path, units per second
    float acceleration = 8.0f;     // speed change per second (also braking)
    float angularSpeed = 120.0f;   // yaw turn rate with updateRotation, degrees per second
    float stoppingDistance = 0.0f; // comes to rest this far (along the path) before the end
    bool updateRotation = true;    // the agent turns its object toward where it is heading
    bool updatePosition = true;    // the agent moves its object (false: the object is moved by others)
    float radius = 0.5f;           // body size; the mesh is built for the service's agent settings
    float height = 2.0f;           // body height; also the vertical reach when snapping onto the mesh
    bool autoBraking = true;       // slow down before the end instead of stopping dead

    // ---- path ----
    // Plans a path from where the agent stands to `target` and starts following it. True when a
    // path (Complete or Partial) was found. False (one log line) when the agent is disabled, off
    // the mesh, or `target` is not finite; the previous path is kept then.
    bool setDestination(const Vec3& target);
    // End of the current path (on the mesh: the reachable point nearest to the target asked
    // for); the object's own position while there is no path.
    Vec3 destination() const;
    // Drops the path; the agent stands where it is.
    void resetPath();
    // Always false: paths are planned synchronously inside setDestination.
    bool pathPending() const { return false; }
    // True from a successful setDestination until resetPath, warp, a failed re-placement or
    // deactivation (arriving keeps the path: the remaining distance then reads 0).
    bool hasPath() const { return hasPath_; }
    // Status of the current path; Invalid while there is none.
    NavPathStatus pathStatus() const { return hasPath_ ? status_ : NavPathStatus::Invalid; }
    // Distance left along the path to its end; +infinity while there is no path. Once the agent
    // is within 0.1 mm beyond its stopping distance it reads the stopping distance.
    float remainingDistance() const { return hasPath_ ? remaining_ : std::numeric_limits<float>::infinity(); }

    // ---- moving ----
    // Stopped agents keep their path but come to rest; clearing it resumes the walk.
    void setStopped(bool stopped) { stopped_ = stopped; }
    bool isStopped() const { return stopped_; }
    // Teleports onto the mesh point nearest to `position` and drops the path. Off the mesh the
    // object still goes there, the agent reports off the mesh (one log line) and returns false.
    bool warp(const Vec3& position);
    // The velocity the agent wants now: toward its next corner at the speed it aims for
    // (braking included); zero when stopped, arrived or without a path.
    Vec3 desiredVelocity() const { return desiredVelocity_; }
    // Actual velocity of the object over the last frame the agent moved.
    Vec3 velocity() const { return velocity_; }
    // True while the agent is placed on the service's current mesh.
    bool isOnNavMesh() const { return onMesh_; }

    // ---- hooks ----
    // Joins the service (and the mesh, when one is built); leaving drops the path.
    void OnActivate() override;
    void OnDeactivate() override;

    // ---- bound methods (content actions, console): the operations above by name ----
    bool SetDestination(float x, float y, float z) { return setDestination(Vec3(x, y, z)); }
    bool Warp(float x, float y, float z) { return warp(Vec3(x, y, z)); }
    void ResetPath() { resetPath(); }
    void SetStopped(bool stopped) { setStopped(stopped); }
    bool IsStopped() const { return isStopped(); }
    float RemainingDistance() const { return remainingDistance(); }
    std::string PathStatus() const { return std::string(toString(pathStatus())); }
    bool HasPath() const { return hasPath(); }
    bool IsOnNavMesh() const { return isOnNavMesh(); }

    // Content fields and bound methods of "NavAgent".
    static void describe(TypeBuilder<NavAgent>& t);

private:
    friend class Navigation;
    // One frame of movement, `dt` game seconds (called by the service).
    void frameStep(float dt);
    // Puts the agent onto the service's mesh when it is not (yet) on it; false when it cannot.
    bool ensurePlaced();
    // Re-reads the object's position after an outside move (slides or snaps); with `dt` > 0 and
    // updatePosition off, the object's move over dt is the agent's velocity.
    void followObject(float dt);
    // Plans toward `target` from the current place; false when no path exists.
    bool plan(const Vec3& target);
    // Recomputes the corners from the current place, the remaining distance and the heading.
    void measure();
    void clearPath();
    void turnToward(const Vec3& heading, float dt);
    bool refuseWhenInactive(const char* operation);
    Navigation* service() const;
    std::string where() const;

    std::unique_ptr<NavAgentMotion> motion_;  // Detour corridor; made on first placement
    Navigation* registeredWith_ = nullptr;
    NavPathStatus status_ = NavPathStatus::Invalid;
    Vec3 target_{0.0f};         // destination asked for (re-planned after a rebuild)
    Vec3 pathEnd_{0.0f};        // end of the current path, on the mesh
    Vec3 heading_{0.0f};        // unit direction toward the next corner (zero at the end)
    Vec3 desiredVelocity_{0.0f};
    Vec3 velocity_{0.0f};
    Vec3 lastObjectPosition_{0.0f};  // where the object was when the agent last looked
    float remaining_ = std::numeric_limits<float>::infinity();
    float currentSpeed_ = 0.0f;
    std::uint32_t meshGeneration_ = 0;
    bool hasPath_ = false;
    bool stopped_ = false;
    bool onMesh_ = false;
    bool placementTried_ = false;  // a failed placement at lastObjectPosition_ on this mesh
    bool offMeshLogged_ = false;
    bool badSettingsLogged_ = false;
};

}  // namespace rf
