#pragma once
// Internal: the package's broadphase, Bullet's dynamic AABB tree with a bulk insert.
//
// Bullet inserts each new proxy by walking down from the root to the nearest leaf. Objects
// added in spatial order (a level's rows of crates, walls, floor tiles) grow that tree deep and
// lopsided, so every later insert, move and removal walks a path that grows with the level:
// loading N objects cost far more than N times one. Between openBatch() and closeBatch() new
// proxies wait; closing a big batch builds them into a balanced subtree at once and then finds
// each one's pairs in creation order, against everything that existed before it, as one-by-one
// insertion does. The set of pairs and the order of the proxies that bring them are the same;
// only the order in which one proxy meets several others may differ, since that is the order of
// the tree. A small batch (below kBulkProxies, or small next to the tree it joins) is inserted
// one by one at the flush, as Bullet inserts each proxy.
//
// Proxies that stopped moving (static scenery asleep) pass from the dynamic tree to the fixed
// one two pair updates later, again one insert at a time in Bullet: when a big group of them
// passes at once, it is built into the fixed tree as one balanced subtree instead.
//
// Any other use of the broadphase while a batch is open (a removal, a move, a query, the
// step's pair update) closes the batch first, so Bullet never sees a waiting proxy.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace rf::physics_detail {

class BatchBroadphase final : public btDbvtBroadphase {
public:
    // Batches with fewer proxies are inserted one by one.
    static constexpr int kBulkProxies = 1024;

    BatchBroadphase() = default;
    BatchBroadphase(const BatchBroadphase&) = delete;
    BatchBroadphase& operator=(const BatchBroadphase&) = delete;

    void openBatch() { batching_ = true; }
    // Builds the waiting proxies into the tree and finds their pairs; ends the batch.
    void closeBatch() {
        flush();
        batching_ = false;
    }
    bool batching() const { return batching_; }

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override;

private:
    // Builds the waiting proxies into the tree; the batch stays open.
    void flush() {
        if (!waiting_.empty()) insertWaiting();
    }
    void insertWaiting();
    // Inserts the waiting proxies one at a time, as Bullet's createProxy does.
    void insertOneByOne();
    // Builds the waiting proxies into a balanced subtree under the dynamic tree's root, then
    // finds their pairs.
    void insertInBulk();
    void findPairs(btDbvtProxy& proxy);
    // Moves the proxies the coming pair update would pass to the fixed tree, when they are many;
    // true when it did.
    bool settleInBulk();

    bool batching_ = false;
    std::vector<btDbvtProxy*> waiting_;  // in creation order
};

}  // namespace rf::physics_detail
