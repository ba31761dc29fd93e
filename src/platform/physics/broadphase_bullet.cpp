// BatchBroadphase: Bullet's dynamic AABB tree with new proxies inserted in bulk.

#include "platform/physics/broadphase_bullet.hpp"

#include <algorithm>
#include <limits>
#include <new>

namespace rf::physics_detail {

namespace {

// Bullet's own list of the proxies in one stage (new ones go first).
void listAppend(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
}

// Allocated as Bullet allocates its tree nodes, so the tree frees them as its own.
btDbvtNode* newNode() { return new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode(); }

void joinUnder(btDbvtNode* node, btDbvtNode* a, btDbvtNode* b) {
    node->childs[0] = a;
    node->childs[1] = b;
    a->parent = node;
    b->parent = node;
    Merge(a->volume, b->volume, node->volume);
}

// A leaf with its centre at hand, so splitting reads one array instead of every node.
struct Placed {
    btVector3 centre;
    btDbvtNode* leaf;
};

// A centre coordinate usable as a sort key (a NaN sorts last instead of breaking the order).
btScalar key(const Placed& p, int axis) {
    const btScalar v = p.centre[axis];
    return v == v ? v : std::numeric_limits<btScalar>::infinity();
}

// A balanced subtree of leaves [first, last): each node splits its leaves in half along the
// axis where their centres spread most.
btDbvtNode* buildTree(Placed* first, Placed* last) {
    const std::ptrdiff_t n = last - first;
    if (n == 1) return first->leaf;
    btVector3 lo(first->centre), hi(lo);
    for (const Placed* it = first + 1; it != last; ++it) {
        lo.setMin(it->centre);
        hi.setMax(it->centre);
    }
    const int axis = (hi - lo).maxAxis();
    Placed* mid = first + n / 2;
    std::nth_element(first, mid, last, [axis](const Placed& a, const Placed& b) { return key(a, axis) < key(b, axis); });
    btDbvtNode* node = newNode();
    joinUnder(node, buildTree(first, mid), buildTree(mid, last));
    return node;
}

// A new leaf for `proxy` at its bounds, with its centre for buildTree.
Placed leafFor(btDbvtProxy* proxy) {
    btDbvtNode* leaf = newNode();
    leaf->volume = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
    leaf->data = proxy;
    leaf->childs[1] = nullptr;
    proxy->leaf = leaf;
    return {leaf->volume.Center(), leaf};
}

// Builds `leaves` into a balanced subtree and hangs it beside the tree's root; returns it.
btDbvtNode* graft(btDbvt& tree, std::vector<Placed>& leaves) {
    btDbvtNode* sub = buildTree(leaves.data(), leaves.data() + leaves.size());
    if (tree.m_root == nullptr) {
        tree.m_root = sub;
    } else {
        btDbvtNode* root = newNode();
        joinUnder(root, tree.m_root, sub);
        tree.m_root = root;
    }
    tree.m_root->parent = nullptr;
    tree.m_leaves += int(leaves.size());
    return sub;
}

// Pairs of one new proxy with every proxy created before it.
struct PairFinder final : btDbvt::ICollide {
    btDbvtBroadphase& broadphase;
    btDbvtProxy& proxy;
    PairFinder(btDbvtBroadphase& b, btDbvtProxy& p) : broadphase(b), proxy(p) {}
    void Process(const btDbvtNode* n) override {
        auto* other = static_cast<btDbvtProxy*>(n->data);
        if (other->m_uniqueId >= proxy.m_uniqueId) return;  // itself, or created later in the batch
        broadphase.m_paircache->addOverlappingPair(other, &proxy);
        ++broadphase.m_newpairs;
    }
};

// Every overlap of a new leaf with a leaf made before it, found tree against tree: the new
// subtree against itself and against the trees that were there.
struct PairCollector final : btDbvt::ICollide {
    int firstId;  // of the batch; its ids run on from there
    std::vector<std::pair<int, btDbvtProxy*>>& found;  // (newer's place in the batch, older)
    PairCollector(int first, std::vector<std::pair<int, btDbvtProxy*>>& out) : firstId(first), found(out) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        auto* pa = static_cast<btDbvtProxy*>(a->data);
        auto* pb = static_cast<btDbvtProxy*>(b->data);
        if (pa->m_uniqueId > pb->m_uniqueId) std::swap(pa, pb);
        found.emplace_back(pb->m_uniqueId - firstId, pa);
    }
};

}  // namespace

btBroadphaseProxy* BatchBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher* dispatcher) {
    if (!batching_)
        return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                             collisionFilterMask, dispatcher);
    // As Bullet makes it, minus the tree leaf and the pair search, which wait for the flush.
    auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
        btDbvtProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    proxy->stage = m_stageCurrent;
    proxy->m_uniqueId = ++m_gid;
    proxy->leaf = nullptr;
    listAppend(proxy, m_stageRoots[m_stageCurrent]);
    waiting_.push_back(proxy);
    return proxy;
}

void BatchBroadphase::insertWaiting() {
    const int waiting = int(waiting_.size());
    if (waiting >= kBulkProxies && waiting >= m_sets[0].m_leaves / 2)
        insertInBulk();
    else
        insertOneByOne();
    waiting_.clear();
}

void BatchBroadphase::insertOneByOne() {
    for (btDbvtProxy* p : waiting_) {
        p->leaf = m_sets[0].insert(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax), p);
        findPairs(*p);
    }
}

void BatchBroadphase::insertInBulk() {
    std::vector<Placed> leaves;
    leaves.reserve(waiting_.size());
    for (btDbvtProxy* p : waiting_) leaves.push_back(leafFor(p));
    btDbvt& tree = m_sets[0];
    btDbvtNode* const before = tree.m_root;
    btDbvtNode* sub = graft(tree, leaves);
    if (m_deferedcollide) return;  // Bullet finds them at the next pair update instead

    // The pairs one-by-one insertion finds: each new proxy with every earlier one it overlaps,
    // added proxy after proxy in creation order.
    std::vector<std::pair<int, btDbvtProxy*>> found;
    PairCollector collector(waiting_.front()->m_uniqueId, found);
    tree.collideTT(sub, sub, collector);
    if (before != nullptr) tree.collideTT(before, sub, collector);
    m_sets[1].collideTT(m_sets[1].m_root, sub, collector);
    std::vector<std::size_t> start(waiting_.size() + 1, 0);
    for (const auto& f : found) ++start[std::size_t(f.first) + 1];
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<btDbvtProxy*> older(found.size());
    for (const auto& f : found) older[start[std::size_t(f.first)]++] = f.second;
    std::size_t at = 0;
    for (btDbvtProxy* p : waiting_) {
        const std::size_t end = start[std::size_t(p->m_uniqueId - waiting_.front()->m_uniqueId)];
        for (; at < end; ++at) {
            m_paircache->addOverlappingPair(older[at], p);
            ++m_newpairs;
        }
    }
}

void BatchBroadphase::findPairs(btDbvtProxy& proxy) {
    if (m_deferedcollide) return;  // Bullet finds them at the next pair update instead
    const btDbvtVolume box = btDbvtVolume::FromMM(proxy.m_aabbMin, proxy.m_aabbMax);
    PairFinder finder(*this, proxy);
    m_sets[0].collideTV(m_sets[0].m_root, box, finder);
    m_sets[1].collideTV(m_sets[1].m_root, box, finder);
}

void BatchBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    flush();
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void BatchBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    flush();
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
}

void BatchBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
    flush();
    btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
}

void BatchBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    flush();
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
}

bool BatchBroadphase::settleInBulk() {
    // The stage Bullet's pair update is about to pass to the fixed tree.
    btDbvtProxy*& stage = m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT];
    int count = 0;
    for (btDbvtProxy* p = stage; p != nullptr; p = p->links[1]) ++count;
    if (count < kBulkProxies || count < m_sets[1].m_leaves / 2) return false;
    std::vector<Placed> leaves;
    leaves.reserve(std::size_t(count));
    // As Bullet does it: each proxy goes to the head of the fixed list, in stage order.
    for (btDbvtProxy* p = stage; p != nullptr;) {
        btDbvtProxy* next = p->links[1];
        m_sets[0].remove(p->leaf);
        leaves.push_back(leafFor(p));
        p->stage = STAGECOUNT;
        listAppend(p, m_stageRoots[STAGECOUNT]);
        p = next;
    }
    stage = nullptr;
    graft(m_sets[1], leaves);
    m_needcleanup = true;
    return true;
}

void BatchBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    flush();
    const bool settled = settleInBulk();
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    // Bullet starts optimising the fixed tree from the update after a pass.
    if (settled) m_fixedleft = m_sets[1].m_leaves;
}

void BatchBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    const_cast<BatchBroadphase*>(this)->flush();
    btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
}

void BatchBroadphase::resetPool(btDispatcher* dispatcher) {
    flush();
    btDbvtBroadphase::resetPool(dispatcher);
}

}  // namespace rf::physics_detail
