#pragma once
// Internal: the package's Bullet dynamics world. Bullet sweeps every fast body twice a step:
// once for its predictive contacts, once more to clamp its motion. The second sweep can only
// find something the first did not when the body's velocity changed in between, when it touches
// or is near another moving body, or when it had contacts; in every other case this world moves
// the body without sweeping again, with the same result Bullet would reach.
//
// Sleeping bodies are not damped and integrated ahead each step (they do not move).
//
// It also spares the solver the gyroscopic term of bodies that do not spin and have no torque:
// for them the term is a zero added to a zero.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace rf::physics_detail {

class SweepWorld final : public btDiscreteDynamicsWorld {
public:
    SweepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
               btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {}

    // Bodies moved without their second sweep in the last step (tests read it).
    int lastSkippedSweeps() const { return skipped_; }

protected:
    // Bullet's, without the sleeping bodies: they have no velocity to damp or integrate, and
    // their predicted pose is read only once they are awake and predicted again.
    void predictUnconstraintMotion(btScalar timeStep) override;
    void createPredictiveContacts(btScalar timeStep) override;
    void integrateTransforms(btScalar timeStep) override;

private:
    // Marks both bodies of every manifold holding points.
    void markTouching();
    void mark(const btCollisionObject* o);
    // Gives back the gyroscopic flags lifted for the solver.
    void restoreGyro();
    // True when the body's clamp sweep, from its pose to `to`, cannot reach past its own
    // broadphase box (so any moving body it could meet is a broadphase pair of it).
    static bool sweepInsideOwnBox(const btRigidBody& body, const btVector3& to);

    std::vector<btVector3> velocity_;  // per body, as the predictive sweep saw it
    std::vector<btVector3> spin_;      // angular velocity, same
    std::vector<char> keep_;           // per body: sweep it again
    std::vector<char> gyro_;           // per body: its gyroscopic flag was lifted for this step
    int skipped_ = 0;
};

}  // namespace rf::physics_detail
