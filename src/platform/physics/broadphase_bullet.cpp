// BatchBroadphase: Bullet's dynamic AABB tree with new proxies inserted in bulk.

#include "platform/physics/broadphase_bullet.hpp"

#include <algorithm>
#include <cstdint>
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

// Inner nodes of a tree taken apart, handed out again for the trees built from its leaves
// instead of being freed and allocated anew; what is left over is freed at the end.
class NodeStock {
public:
    NodeStock() = default;
    NodeStock(const NodeStock&) = delete;
    NodeStock& operator=(const NodeStock&) = delete;
    ~NodeStock() {
        for (btDbvtNode* n : spare_) {
            n->~btDbvtNode();
            btAlignedFree(n);
        }
    }
    void give(btDbvtNode* n) { spare_.push_back(n); }
    btDbvtNode* take() {
        if (spare_.empty()) return newNode();
        btDbvtNode* n = spare_.back();
        spare_.pop_back();
        return new (n) btDbvtNode();
    }

private:
    std::vector<btDbvtNode*> spare_;
};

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

// The low 21 bits of v, spread to every third bit.
std::uint64_t spreadBits(std::uint64_t v) {
    v &= 0x1fffff;
    v = (v | v << 32) & 0x1f00000000ffffULL;
    v = (v | v << 16) & 0x1f0000ff0000ffULL;
    v = (v | v << 8) & 0x100f00f00f00f00fULL;
    v = (v | v << 4) & 0x10c30c30c30c30c3ULL;
    v = (v | v << 2) & 0x1249249249249249ULL;
    return v;
}

// A leaf with its place on the Morton curve: its centre quantised on a grid over the spread of
// the batch, the bits of the three axes interleaved.
struct Coded {
    std::uint64_t code;
    btDbvtNode* leaf;
};

// Sorts the leaves along the Morton curve. Neighbours on the curve are neighbours in space.
std::vector<Coded> mortonSorted(const std::vector<Placed>& leaves) {
    btVector3 lo(leaves.front().centre), hi(lo);
    for (const Placed& p : leaves) {
        lo.setMin(p.centre);
        hi.setMax(p.centre);
    }
    constexpr std::uint64_t kLast = (1 << 21) - 1;
    const auto cell = [&](const Placed& p, int axis) -> std::uint64_t {
        const btScalar span = hi[axis] - lo[axis];
        const btScalar t = span > 0 ? (p.centre[axis] - lo[axis]) / span : 0;
        if (!(t >= 0)) return t < 0 ? 0 : kLast;  // a NaN centre goes last
        return std::uint64_t(std::min(t, btScalar(1)) * btScalar(kLast));
    };
    std::vector<Coded> coded;
    coded.reserve(leaves.size());
    for (const Placed& p : leaves)
        coded.push_back({spreadBits(cell(p, 0)) | spreadBits(cell(p, 1)) << 1 | spreadBits(cell(p, 2)) << 2, p.leaf});
    // Leaves are made in creation order, so ties keep that order.
    std::stable_sort(coded.begin(), coded.end(), [](const Coded& a, const Coded& b) { return a.code < b.code; });
    return coded;
}

// Where [first, last) splits: at the highest bit in which its codes differ, so each half is one
// cell of the grid and the halves' boxes hardly overlap; in the middle when that would leave
// one half under a quarter of the leaves (a few outliers far away), which keeps the tree's depth
// logarithmic.
const Coded* splitOf(const Coded* first, const Coded* last) {
    const std::ptrdiff_t n = last - first;
    const Coded* mid = first + n / 2;
    const std::uint64_t diff = first->code ^ (last - 1)->code;
    if (diff == 0) return mid;
    const std::uint64_t bit = std::uint64_t(1) << (63 - __builtin_clzll(diff));
    const Coded* cut = std::partition_point(first, last, [bit](const Coded& c) { return (c.code & bit) == 0; });
    const std::ptrdiff_t left = cut - first;
    return (4 * left < n || 4 * (n - left) < n) ? mid : cut;
}

// A subtree of the sorted leaves [first, last).
btDbvtNode* buildTree(const Coded* first, const Coded* last, NodeStock& stock) {
    if (last - first == 1) return first->leaf;
    const Coded* cut = splitOf(first, last);
    btDbvtNode* node = stock.take();
    joinUnder(node, buildTree(first, cut, stock), buildTree(cut, last, stock));
    return node;
}

// `leaf` made `proxy`'s leaf at its bounds, with its centre for buildTree.
Placed placeLeaf(btDbvtNode* leaf, btDbvtProxy* proxy) {
    leaf->volume = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
    leaf->data = proxy;
    leaf->childs[1] = nullptr;
    proxy->leaf = leaf;
    return {leaf->volume.Center(), leaf};
}

// A new leaf for `proxy` at its bounds.
Placed leafFor(btDbvtProxy* proxy) { return placeLeaf(newNode(), proxy); }

// Keeps the leaves under `root` with their bounds as they are, except those of proxies in stage
// `leaving`, and gives its inner nodes to `stock`. A walk with its own stack: a tree grown one
// leaf at a time can be far deeper than balanced.
void takeApart(btDbvtNode* root, int leaving, std::vector<Placed>& kept, NodeStock& stock) {
    std::vector<btDbvtNode*> stack{root};
    while (!stack.empty()) {
        btDbvtNode* node = stack.back();
        stack.pop_back();
        if (node->isleaf()) {
            if (static_cast<btDbvtProxy*>(node->data)->stage != leaving) kept.push_back({node->volume.Center(), node});
            continue;
        }
        stack.push_back(node->childs[1]);
        stack.push_back(node->childs[0]);
        stock.give(node);
    }
}

// Builds `leaves` into a balanced subtree and hangs it beside the tree's root; returns it.
btDbvtNode* graft(btDbvt& tree, std::vector<Placed>& leaves, NodeStock& stock) {
    const std::vector<Coded> sorted = mortonSorted(leaves);
    btDbvtNode* sub = buildTree(sorted.data(), sorted.data() + sorted.size(), stock);
    if (tree.m_root == nullptr) {
        tree.m_root = sub;
    } else {
        btDbvtNode* root = stock.take();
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
    NodeStock stock;
    btDbvtNode* sub = graft(tree, leaves, stock);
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
    // Most of the dynamic tree leaving: it is rebuilt from the leaves that stay, which costs
    // less than taking the others out one at a time, each a walk up the tree.
    btDbvt& moving = m_sets[0];
    const bool rebuild = 2 * count >= moving.m_leaves;
    NodeStock stock;
    if (rebuild) {
        std::vector<Placed> staying;
        staying.reserve(std::size_t(moving.m_leaves - count));
        takeApart(moving.m_root, (m_stageCurrent + 1) % STAGECOUNT, staying, stock);
        moving.m_root = nullptr;
        moving.m_leaves = 0;
        if (!staying.empty()) graft(moving, staying, stock);
    }
    std::vector<Placed> leaves;
    leaves.reserve(std::size_t(count));
    // As Bullet does it: each proxy goes to the head of the fixed list, in stage order.
    for (btDbvtProxy* p = stage; p != nullptr;) {
        btDbvtProxy* next = p->links[1];
        if (rebuild) {
            leaves.push_back(placeLeaf(p->leaf, p));
        } else {
            moving.remove(p->leaf);
            leaves.push_back(leafFor(p));
        }
        p->stage = STAGECOUNT;
        listAppend(p, m_stageRoots[STAGECOUNT]);
        p = next;
    }
    stage = nullptr;
    graft(m_sets[1], leaves, stock);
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
