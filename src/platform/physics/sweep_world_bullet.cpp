// SweepWorld: Bullet's step with the redundant second sweep of a fast body left out.
//
// Why leaving it out changes nothing: both sweeps start at the body's pose, which does not move
// between them, and end where its velocity takes it. Static and kinematic objects do not move
// during the step either, so if the first sweep met none of them the second cannot. Only three
// things differ at the second sweep: the solver may have changed the velocity (compared
// exactly), bodies integrated earlier in the loop stand at their new poses (so a body that has
// a moving or kinematic body among its broadphase pairs is swept again), and existing contact
// points change which objects a sweep considers (a body with contact points before or after is
// swept again).
// The broadphase pairs cover every moving body the sweep could reach because the sweep stays
// inside the body's own broadphase box, which is checked.
//
// The first (predictive) sweep of a fast body is left out when no broadphase leaf but the
// body's own meets the box around the swept sphere: Bullet's sweep walks the same leaves with
// a test that only accepts a leaf meeting that box, and the leaves do not change before it
// runs. Left out, the body gets what Bullet's loop gives a body whose sweep hit nothing (a hit
// fraction of 1, no predictive contact); bodies still swept go to Bullet in Bullet's order, so
// the predictive contacts are made in the same order as well.

#include "platform/physics/sweep_world_bullet.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rf::physics_detail {

namespace {

// Anything but a static object (kinematic bodies too, to be safe): a body paired with one is
// swept again.
bool movingBody(const btCollisionObject* o) {
    const btRigidBody* b = btRigidBody::upcast(o);
    return b != nullptr && !b->isStaticObject();
}

bool positiveZero(const btVector3& v) {
    const float z = 0.0f;
    return std::memcmp(&v.x(), &z, sizeof z) == 0 && std::memcmp(&v.y(), &z, sizeof z) == 0 &&
           std::memcmp(&v.z(), &z, sizeof z) == 0;
}

}  // namespace

void SweepWorld::mark(const btCollisionObject* o) {
    const btRigidBody* b = btRigidBody::upcast(o);
    if (b == nullptr) return;
    const int i = b->getUserIndex3();
    if (i >= 0 && i < int(keep_.size()) && m_nonStaticRigidBodies[i] == b) keep_[i] = 1;
}

void SweepWorld::markTouching() {
    btDispatcher* d = getDispatcher();
    const int n = d->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        mark(m->getBody0());
        mark(m->getBody1());
    }
}

bool SweepWorld::anyOtherLeaf(const btDbvtNode* root, const btDbvtVolume& box, const void* self) {
    if (root == nullptr || !Intersect(root->volume, box)) return false;
    // Every node on the stack meets the box.
    if (stack_.size() < 128) stack_.resize(128);
    std::size_t depth = 0;
    stack_[depth++] = root;
    while (depth > 0) {
        const btDbvtNode* n = stack_[--depth];
        if (!n->isinternal()) {
            if (n->data != self) return true;
            continue;
        }
        if (depth + 2 > stack_.size()) stack_.resize(stack_.size() * 2);
        for (const btDbvtNode* c : n->childs)
            if (Intersect(c->volume, box)) stack_[depth++] = c;
    }
    return false;
}

bool SweepWorld::predictionFindsNothing(const btRigidBody& body) {
    // The cases Bullet's loop passes over without a sweep.
    if (!body.isActive() || body.isStaticOrKinematicObject()) return true;
    const btScalar threshold = body.getCcdSquareMotionThreshold();
    if (!getDispatchInfo().m_useContinuous || threshold == btScalar(0)) return true;
    if (!body.getCollisionShape()->isConvex()) return true;
    // Bullet predicts the pose again with the same velocities: the pose made at the start of
    // the step.
    const btVector3& from = body.getWorldTransform().getOrigin();
    const btVector3& to = body.getInterpolationWorldTransform().getOrigin();
    if (!(threshold < (to - from).length2())) return true;
    if (dbvt_ == nullptr || body.getBroadphaseHandle() == nullptr) return false;
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    const btScalar reach = std::max({std::fabs(lo.x()), std::fabs(lo.y()), std::fabs(lo.z()), std::fabs(hi.x()),
                                     std::fabs(hi.y()), std::fabs(hi.z())});
    if (!std::isfinite(reach)) return false;
    // The swept sphere, with room for the rounding of Bullet's own leaf test.
    const btScalar r = body.getCcdSweptSphereRadius() + btScalar(0.01) + reach * btScalar(1e-5);
    const btVector3 ext(r, r, r);
    const btDbvtVolume box = btDbvtVolume::FromMM(lo - ext, hi + ext);
    const void* self = body.getBroadphaseHandle();
    if (anyOtherLeaf(dbvt_->m_sets[0].m_root, box, self) || anyOtherLeaf(dbvt_->m_sets[1].m_root, box, self))
        return false;
    ++skippedPredictions_;
    return true;
}

void SweepWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    // addRigidBody lists a moving body just before it gets here; any other body is static.
    btRigidBody* body = btRigidBody::upcast(object);
    const int n = m_nonStaticRigidBodies.size();
    if (body != nullptr && (n == 0 || m_nonStaticRigidBodies[n - 1] != body)) joinedStatic_.push_back(body);
}

void SweepWorld::saveKinematicState(btScalar timeStep) {
    const auto save = [timeStep](btRigidBody* body) {
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    };
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) save(m_nonStaticRigidBodies[i]);
    for (btRigidBody* body : joinedStatic_) save(body);
}

void SweepWorld::removeRigidBody(btRigidBody* body) {
    if (!joinedStatic_.empty()) std::erase(joinedStatic_, body);
    const int i = body->getUserIndex3();
    if (i < 0 || i >= m_nonStaticRigidBodies.size() || m_nonStaticRigidBodies[i] != body) {
        btDiscreteDynamicsWorld::removeRigidBody(body);  // not stepped since it was added
        return;
    }
    // As btAlignedObjectArray::remove does: the last body takes its place.
    const int last = m_nonStaticRigidBodies.size() - 1;
    m_nonStaticRigidBodies.swap(i, last);
    m_nonStaticRigidBodies.pop_back();
    if (i < last) m_nonStaticRigidBodies[i]->setUserIndex3(i);
    btCollisionWorld::removeCollisionObject(body);
}

void SweepWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || body->getActivationState() == ISLAND_SLEEPING) continue;
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

void SweepWorld::createPredictiveContacts(btScalar timeStep) {
    skipped_ = skippedPredictions_ = 0;
    if (!shortcuts_) {
        keep_.clear();  // integrateTransforms then leaves the step to Bullet as well
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        return;
    }
    const int n = m_nonStaticRigidBodies.size();
    velocity_.resize(std::size_t(n));
    spin_.resize(std::size_t(n));
    keep_.assign(std::size_t(n), 0);
    gyro_.assign(std::size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        btRigidBody* b = m_nonStaticRigidBodies[i];
        b->setUserIndex3(i);
        velocity_[std::size_t(i)] = b->getLinearVelocity();
        spin_[std::size_t(i)] = b->getAngularVelocity();
        // No spin and a torque of exactly +0: the solver's torque impulse is +0 and the
        // gyroscopic impulse it would add is a signed zero, which leaves it +0.
        if ((b->getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) != 0 && !b->isStaticOrKinematicObject() &&
            b->getAngularVelocity() == btVector3(0, 0, 0) && positiveZero(b->getTotalTorque())) {
            b->setFlags(b->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
            gyro_[std::size_t(i)] = 1;
        }
    }
    markTouching();  // contact points the predictive sweeps see
    releasePredictiveContacts();
    dbvt_ = dynamic_cast<btDbvtBroadphase*>(getBroadphase());
    // In Bullet's order: a run of bodies that need their sweep goes to Bullet as it is.
    int run = 0;
    for (int i = 0; i < n; ++i) {
        btRigidBody* b = m_nonStaticRigidBodies[i];
        if (!predictionFindsNothing(*b)) continue;
        if (i > run) createPredictiveContactsInternal(&m_nonStaticRigidBodies[run], i - run, timeStep);
        run = i + 1;
        b->setHitFraction(1.f);
    }
    if (n > run) createPredictiveContactsInternal(&m_nonStaticRigidBodies[run], n - run, timeStep);
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
        mark(m_predictiveManifolds[i]->getBody0());
        mark(m_predictiveManifolds[i]->getBody1());
    }
}

void SweepWorld::restoreGyro() {
    const int n = std::min(m_nonStaticRigidBodies.size(), int(gyro_.size()));
    for (int i = 0; i < n; ++i)
        if (gyro_[std::size_t(i)] != 0) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            b->setFlags(b->getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        }
    gyro_.clear();
}

bool SweepWorld::sweepInsideOwnBox(const btRigidBody& body, const btVector3& to) {
    const btBroadphaseProxy* proxy = body.getBroadphaseHandle();
    if (proxy == nullptr) return false;
    // The sweep's sphere, with room for the rounding of the sweep's own bounds.
    const btScalar r = body.getCcdSweptSphereRadius() * btScalar(1.01) + btScalar(1e-4);
    const btVector3 ext(r, r, r);
    const btVector3& from = body.getWorldTransform().getOrigin();
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    lo -= ext;
    hi += ext;
    const btVector3& bl = proxy->m_aabbMin;
    const btVector3& bh = proxy->m_aabbMax;
    return lo.x() >= bl.x() && lo.y() >= bl.y() && lo.z() >= bl.z() && hi.x() <= bh.x() && hi.y() <= bh.y() &&
           hi.z() <= bh.z();
}

void SweepWorld::integrateTransforms(btScalar timeStep) {
    skipped_ = 0;
    const int n = m_nonStaticRigidBodies.size();
    restoreGyro();
    if (m_applySpeculativeContactRestitution || n != int(keep_.size())) {
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
        return;
    }
    markTouching();  // contact points the clamp sweeps see
    btOverlappingPairCache* pairs = getBroadphase()->getOverlappingPairCache();
    const int np = pairs->getNumOverlappingPairs();
    btBroadphasePair* pair = np > 0 ? pairs->getOverlappingPairArrayPtr() : nullptr;
    for (int i = 0; i < np; ++i) {
        const auto* a = static_cast<const btCollisionObject*>(pair[i].m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair[i].m_pProxy1->m_clientObject);
        if (movingBody(b)) mark(a);
        if (movingBody(a)) mark(b);
    }
    // In Bullet's order: a run of bodies that need their sweep goes to Bullet as it is.
    int run = 0;
    auto flush = [&](int end) {
        if (end > run) integrateTransformsInternal(&m_nonStaticRigidBodies[run], end - run, timeStep);
    };
    for (int i = 0; i < n; ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        bool own = !keep_[std::size_t(i)] && body->getLinearVelocity() == velocity_[std::size_t(i)];
        btTransform predicted;
        if (own && body->isActive() && !body->isStaticOrKinematicObject()) {
            // Same pose, same velocities: the pose Bullet predicted before the sweeps.
            if (body->getAngularVelocity() == spin_[std::size_t(i)])
                predicted = body->getInterpolationWorldTransform();
            else
                body->predictIntegratedTransform(timeStep, predicted);
            own = sweepInsideOwnBox(*body, predicted.getOrigin());
        } else {
            own = false;
        }
        if (!own) continue;
        flush(i);
        run = i + 1;
        body->setHitFraction(1.f);
        body->proceedToTransform(predicted);
        ++skipped_;
    }
    flush(n);
}

}  // namespace rf::physics_detail
