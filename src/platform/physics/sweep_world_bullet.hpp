#pragma once
// Internal: the package's Bullet dynamics world. Bullet sweeps every fast body twice a step:
// once for its predictive contacts, once more to clamp its motion. The second sweep can only
// find something the first did not when the body's velocity changed in between, when it touches
// or is near another moving body, or when it had contacts; in every other case this world moves
// the body without sweeping again, with the same result Bullet would reach.
//
// The first sweep, the one that makes the predictive contacts, is left out as well where the
// broadphase holds nothing but the body itself in reach of it: a sweep only tests what the
// broadphase hands it, so there it cannot find anything.
//
// Sleeping bodies are not damped and integrated ahead each step (they do not move).
//
// It also spares the solver the gyroscopic term of bodies that do not spin and have no torque:
// for them the term is a zero added to a zero.

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

namespace rf::physics_detail {

class SweepWorld final : public btDiscreteDynamicsWorld {
public:
    SweepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
               btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {}

    // Bodies moved without their second sweep in the last step (tests read it).
    int lastSkippedSweeps() const { return skipped_; }
    // Fast bodies whose first sweep was left out in the last step (tests read it).
    int lastSkippedPredictions() const { return skippedPredictions_; }
    // Off, every step is Bullet's own (tests compare the two).
    void useShortcuts(bool on) { shortcuts_ = on; }

    // Bullet finds a body in its list of moving bodies by a search from the start, so
    // unloading a level's bodies one by one took time growing with the square of their number.
    // This finds it by its index (kept true across removals) and leaves the list as Bullet's
    // own removal does.
    void removeRigidBody(btRigidBody* body) override;

    // Bullet keeps the velocity of each kinematic body from its pose change by walking every
    // collision object of the world, static scenery included, every step. This walks the moving
    // bodies and the few bodies that joined static (a body may be made kinematic after it
    // joined), which are all the objects Bullet's walk can act on, in any order: each body's
    // update reads and writes that body alone.
    void addCollisionObject(btCollisionObject* object, int group = btBroadphaseProxy::StaticFilter,
                            int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter) override;
    void saveKinematicState(btScalar timeStep) override;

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
    // True when Bullet's predictive sweep of `body` would do nothing this step: it is not a
    // fast body this step, or no broadphase leaf but its own lies in reach of the sweep.
    bool predictionFindsNothing(const btRigidBody& body);
    // True when a leaf of the tree under `root` other than `self`'s meets `box`.
    bool anyOtherLeaf(const btDbvtNode* root, const btDbvtVolume& box, const void* self);

    std::vector<btVector3> velocity_;  // per body, as the predictive sweep saw it
    std::vector<btVector3> spin_;      // angular velocity, same
    std::vector<char> keep_;           // per body: sweep it again
    std::vector<char> gyro_;           // per body: its gyroscopic flag was lifted for this step
    std::vector<const btDbvtNode*> stack_;  // anyOtherLeaf's walk
    std::vector<btRigidBody*> joinedStatic_;  // bodies in the world that are not in m_nonStaticRigidBodies
    btDbvtBroadphase* dbvt_ = nullptr;  // the broadphase, when it is Bullet's tree one
    int skipped_ = 0;
    int skippedPredictions_ = 0;
    bool shortcuts_ = true;
};

}  // namespace rf::physics_detail
