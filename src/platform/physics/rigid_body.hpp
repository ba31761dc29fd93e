#pragma once
// RigidBody: makes its object move under physics. It simulates the colliders on its own object
// (several make one compound body; triggers among them follow it). Without colliders it still
// falls, touching nothing.
//
// Dynamic bodies drive their object's transform after every fixed step; moving the object from
// code teleports the body (velocity kept). Kinematic bodies follow their object's transform and
// push dynamic bodies out of the way; forces on them are ignored.
//
// The fields are read before every fixed step, so content, the console and game code may set
// them at any time. The velocity calls act at once.

#include <cstdint>

#include "core/component.hpp"
#include "core/math.hpp"

namespace rf {

template <class T>
class TypeBuilder;

namespace physics_detail {
struct ObjectRecord;
class BulletPhysics;
}  // namespace physics_detail

// How addForce reads its vector.
enum class ForceMode {
    Force,          // newtons over the next fixed step (mass matters, step length matters)
    Impulse,        // an instant change of momentum (mass matters)
    VelocityChange  // an instant change of velocity (mass ignored)
};

class RigidBody : public Component {
public:
    // Kilograms; a dynamic body needs more than 0 (else it logs a line and weighs 1).
    float mass = 1.0f;
    // Linear damping per second: 0 none; the velocity decays like exp(-drag * t). Negative or
    // NaN logs a line and reads as 0.
    float drag = 0.0f;
    // Angular damping per second, same law as drag.
    float angularDrag = 0.05f;
    // Whether the world's gravity pulls the body.
    bool useGravity = true;
    // Moved by its transform only, never by forces or contacts.
    bool isKinematic = false;

    // World velocity in units per second.
    Vec3 velocity() const;
    // Sets the velocity (wakes the body); NaN or infinite values log a line and are ignored.
    void setVelocity(const Vec3& v);
    // World angular velocity in radians per second.
    Vec3 angularVelocity() const;
    // Sets the angular velocity (wakes the body); non-finite values are ignored with a log line.
    void setAngularVelocity(const Vec3& w);

    // Pushes the body through its centre of mass (wakes it). Ignored on kinematic bodies and
    // bodies not simulated; non-finite vectors log a line and are ignored.
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // A blast at `position`: pushes along the line from the blast to the centre of mass, with
    // the blast point lowered by `upwardsModifier` (so bodies are also thrown up). The strength
    // is `force` x (1 - distance / radius), nothing beyond `radius`, full strength for a radius
    // of 0. Ignored on kinematic bodies; bad numbers log a line and are ignored.
    void addExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Impulse);

    // Resting bodies fall asleep and cost nothing until something wakes them.
    bool isSleeping() const;
    // Puts the body to sleep now (it wakes when touched or pushed).
    void sleep();
    // Wakes the body up.
    void wakeUp();
    // World position of the centre of mass (the object's position when not simulated).
    Vec3 worldCenterOfMass() const;
    // True while the body is in the simulation (active, enabled, a PhysicsWorld installed).
    bool simulated() const { return record_ != nullptr; }

    // Join and leave the simulation; subclasses that override them must call these.
    void OnActivate() override;
    void OnDeactivate() override;

    // Content fields: mass, drag, angularDrag, useGravity, isKinematic, velocity,
    // angularVelocity; methods wakeUp, sleep, isSleeping.
    static void describe(TypeBuilder<RigidBody>& t);

private:
    friend class physics_detail::BulletPhysics;
    // Logs and answers true when `v` is not finite.
    bool refuse(const char* what, const Vec3& v) const;
    physics_detail::ObjectRecord* record_ = nullptr;
    Vec3 velocity_{0.0f};         // kept while the body is not in the simulation
    Vec3 angularVelocity_{0.0f};  // same
};

}  // namespace rf
