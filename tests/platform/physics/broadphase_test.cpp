// The broadphase's bulk insert against Bullet's one-by-one insert: the same pairs, brought by
// the same proxies in the same order, and the same answers to queries, moves and removals.

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "platform/physics/broadphase_bullet.hpp"
#include "platform/physics/physics_bullet.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/physics_test_util.hpp"

namespace rf::physics_detail {
namespace {

struct Box {
    btVector3 lo, hi;
};

// Rows of touching tiles, as a level lays them out (the order that grows Bullet's tree deep).
std::vector<Box> rows(int n, float spacing) {
    std::vector<Box> out;
    for (int i = 0; i < n; ++i) {
        const btVector3 c(float(i % 40) * spacing, 0, float(i / 40) * spacing);
        out.push_back({c - btVector3(0.5f, 0.5f, 0.5f), c + btVector3(0.5f, 0.5f, 0.5f)});
    }
    return out;
}

// Boxes of mixed sizes scattered over a small space, so most overlap several others.
std::vector<Box> scattered(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> at(0.0f, 30.0f), size(0.2f, 3.0f);
    std::vector<Box> out;
    for (int i = 0; i < n; ++i) {
        const btVector3 c(at(rng), at(rng) * 0.2f, at(rng));
        const btVector3 h(size(rng), size(rng), size(rng));
        out.push_back({c - h, c + h});
    }
    return out;
}

using Proxies = std::vector<btBroadphaseProxy*>;

void create(btBroadphaseInterface& bp, const std::vector<Box>& boxes, Proxies& out) {
    for (const Box& b : boxes) out.push_back(bp.createProxy(b.lo, b.hi, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, nullptr));
}

// The pair list as Bullet keeps it, read as: for each proxy that brought pairs, in the order
// they were added, the set of earlier proxies it met.
std::vector<std::pair<int, std::set<int>>> pairGroups(btBroadphaseInterface& bp) {
    std::vector<std::pair<int, std::set<int>>> groups;
    btBroadphasePairArray& pairs = bp.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const int a = pairs[i].m_pProxy0->m_uniqueId, b = pairs[i].m_pProxy1->m_uniqueId;
        const int newer = std::max(a, b);
        if (groups.empty() || groups.back().first != newer) groups.push_back({newer, {}});
        groups.back().second.insert(std::min(a, b));
    }
    return groups;
}

// The ids of every proxy a box or ray query hands over.
template <class Callback>
struct Collect final : Callback {
    std::set<int> ids;
    bool process(const btBroadphaseProxy* p) override {
        ids.insert(p->m_uniqueId);
        return true;
    }
};

std::set<int> overlapping(btBroadphaseInterface& bp, const btVector3& lo, const btVector3& hi) {
    Collect<btBroadphaseAabbCallback> c;
    bp.aabbTest(lo, hi, c);
    return c.ids;
}

std::set<int> alongRay(btBroadphaseInterface& bp, const btVector3& from, const btVector3& to) {
    Collect<btBroadphaseRayCallback> c;
    const btVector3 d = (to - from).normalized();
    for (int i = 0; i < 3; ++i) c.m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
    c.m_signs[0] = c.m_rayDirectionInverse[0] < 0;
    c.m_signs[1] = c.m_rayDirectionInverse[1] < 0;
    c.m_signs[2] = c.m_rayDirectionInverse[2] < 0;
    c.m_lambda_max = (to - from).dot(d);
    bp.rayTest(from, to, c);
    return c.ids;
}

int depth(const btDbvtNode* n) {
    if (n == nullptr || n->isleaf()) return 0;
    return 1 + std::max(depth(n->childs[0]), depth(n->childs[1]));
}

struct Case {
    const char* name;
    std::vector<Box> before;  // added one by one before the batch
    std::vector<Box> batch;   // added inside one batch
};

TEST(BatchBroadphaseTest, ABatchGivesThePairsAndAnswersOfOneByOneInsertion) {
    const std::vector<Case> cases = {
        {"rows of tiles into an empty tree", {}, rows(3000, 1.0f)},
        {"scattered overlapping boxes", {}, scattered(2500, 7)},
        {"a big batch joining a tree", scattered(600, 3), scattered(1500, 4)},
        {"a small batch next to a big tree", scattered(3000, 5), scattered(200, 6)},
        {"below the bulk size", {}, scattered(300, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        btDbvtBroadphase plain;
        BatchBroadphase batched;
        Proxies p, q;
        create(plain, c.before, p);
        create(plain, c.batch, p);
        create(batched, c.before, q);
        batched.openBatch();
        create(batched, c.batch, q);
        batched.closeBatch();

        ASSERT_EQ(p.size(), q.size());
        for (std::size_t i = 0; i < p.size(); ++i) ASSERT_EQ(p[i]->m_uniqueId, q[i]->m_uniqueId);
        const auto groups = pairGroups(plain);
        EXPECT_GT(groups.size(), 10u);
        EXPECT_EQ(groups, pairGroups(batched));
        EXPECT_EQ(plain.m_sets[0].m_leaves, batched.m_sets[0].m_leaves);
        if (c.batch.size() >= std::size_t(BatchBroadphase::kBulkProxies) && c.before.empty()) {
            EXPECT_LT(depth(batched.m_sets[0].m_root), 2 * 12);  // balanced: about log2 of the leaves
        }

        // Queries, then moves and removals, answer alike.
        auto sameAnswers = [&] {
            for (float x = 0; x < 40; x += 7.5f) {
                const btVector3 lo(x, -1, x * 0.5f), hi(x + 4, 1, x * 0.5f + 6);
                EXPECT_EQ(overlapping(plain, lo, hi), overlapping(batched, lo, hi));
                EXPECT_EQ(alongRay(plain, btVector3(-5, 0.1f, x), btVector3(60, 0.2f, x + 3)),
                          alongRay(batched, btVector3(-5, 0.1f, x), btVector3(60, 0.2f, x + 3)));
            }
        };
        sameAnswers();
        for (std::size_t i = 0; i < p.size(); i += 3) {
            const btVector3 shift(0.7f, 0, -0.4f);
            plain.setAabb(p[i], p[i]->m_aabbMin + shift, p[i]->m_aabbMax + shift, nullptr);
            batched.setAabb(q[i], q[i]->m_aabbMin + shift, q[i]->m_aabbMax + shift, nullptr);
        }
        for (std::size_t i = 1; i < p.size(); i += 2) {
            plain.destroyProxy(p[i], nullptr);
            batched.destroyProxy(q[i], nullptr);
        }
        sameAnswers();
        EXPECT_EQ(plain.getOverlappingPairCache()->getNumOverlappingPairs(),
                  batched.getOverlappingPairCache()->getNumOverlappingPairs());
        for (std::size_t i = 0; i < p.size(); i += 2) {
            plain.destroyProxy(p[i], nullptr);
            batched.destroyProxy(q[i], nullptr);
        }
        EXPECT_EQ(batched.m_sets[0].m_leaves + batched.m_sets[1].m_leaves, 0);
        EXPECT_EQ(batched.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
    }
}

std::vector<int> stageIds(const btDbvtProxy* list) {
    std::vector<int> ids;
    for (const btDbvtProxy* p = list; p != nullptr; p = p->links[1]) ids.push_back(p->m_uniqueId);
    return ids;
}

std::set<std::pair<int, int>> pairSet(btBroadphaseInterface& bp) {
    std::set<std::pair<int, int>> out;
    btBroadphasePairArray& pairs = bp.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const int a = pairs[i].m_pProxy0->m_uniqueId, b = pairs[i].m_pProxy1->m_uniqueId;
        out.insert({std::min(a, b), std::max(a, b)});
    }
    return out;
}

// Every node is its children's parent and holds their boxes; every leaf is its proxy's leaf.
// Returns the number of leaves.
int checkTree(const btDbvtNode* n, const btDbvtNode* parent) {
    if (n == nullptr) return 0;
    EXPECT_EQ(n->parent, parent);
    if (n->isleaf()) {
        EXPECT_EQ(static_cast<const btDbvtProxy*>(n->data)->leaf, n);
        return 1;
    }
    for (const btDbvtNode* child : n->childs) EXPECT_TRUE(n->volume.Contain(child->volume));
    return checkTree(n->childs[0], n) + checkTree(n->childs[1], n);
}

// Proxies that stop moving pass to the fixed tree two pair updates later; a big group passes
// as one balanced subtree, and the broadphase answers as Bullet's own does.
TEST(BatchBroadphaseTest, ProxiesThatStopMovingPassToTheFixedTreeAsBulletPassesThem) {
    struct SettleCase {
        const char* name;
        std::vector<Box> boxes;
        std::size_t every, still;  // of each `every` proxies in turn, the first `still` stop moving
    };
    const std::vector<SettleCase> cases = {
        {"a big group settles, most of the dynamic tree", rows(3000, 1.0f), 10, 9},
        {"a big group settles, under half of the dynamic tree", rows(5000, 1.0f), 5, 2},
        {"a small group settles", scattered(300, 9), 10, 9},
    };
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(c.name);
        btDbvtBroadphase plain;
        BatchBroadphase batched;
        Proxies p, q;
        create(plain, c.boxes, p);
        create(batched, c.boxes, q);
        // Some keep moving, so the dynamic tree keeps some leaves and pairs change.
        for (int step = 0; step < 4; ++step) {
            for (std::size_t i = 0; i < p.size(); ++i) {
                if (i % c.every < c.still) continue;
                const btVector3 shift(0.3f, 0, 0.2f);
                plain.setAabb(p[i], p[i]->m_aabbMin + shift, p[i]->m_aabbMax + shift, nullptr);
                batched.setAabb(q[i], q[i]->m_aabbMin + shift, q[i]->m_aabbMax + shift, nullptr);
            }
            plain.calculateOverlappingPairs(nullptr);
            batched.calculateOverlappingPairs(nullptr);
            ASSERT_EQ(plain.m_sets[0].m_leaves, batched.m_sets[0].m_leaves) << "step " << step;
            ASSERT_EQ(plain.m_sets[1].m_leaves, batched.m_sets[1].m_leaves) << "step " << step;
            for (int stage = 0; stage <= btDbvtBroadphase::STAGECOUNT; ++stage)
                EXPECT_EQ(stageIds(plain.m_stageRoots[stage]), stageIds(batched.m_stageRoots[stage]))
                    << "step " << step << ", stage " << stage;
            EXPECT_EQ(pairSet(plain), pairSet(batched)) << "step " << step;
            for (const btDbvt& tree : batched.m_sets) EXPECT_EQ(checkTree(tree.m_root, nullptr), tree.m_leaves);
        }
        EXPECT_GT(batched.m_sets[1].m_leaves, int(c.boxes.size() / c.every * c.still) * 8 / 10)
            << "the still ones settled";
        if (c.boxes.size() >= std::size_t(BatchBroadphase::kBulkProxies)) {
            EXPECT_LT(depth(batched.m_sets[1].m_root), 2 * 12);  // balanced: about log2 of the leaves
        }
        for (float x = 0; x < 40; x += 7.5f) {
            const btVector3 lo(x, -1, x * 0.5f), hi(x + 4, 1, x * 0.5f + 6);
            EXPECT_EQ(overlapping(plain, lo, hi), overlapping(batched, lo, hi));
        }
        // A settled proxy moved again goes back to the dynamic tree in both.
        plain.setAabb(p[1], p[1]->m_aabbMin, p[1]->m_aabbMax + btVector3(0, 1, 0), nullptr);
        batched.setAabb(q[1], q[1]->m_aabbMin, q[1]->m_aabbMax + btVector3(0, 1, 0), nullptr);
        EXPECT_EQ(plain.m_sets[1].m_leaves, batched.m_sets[1].m_leaves);
        for (std::size_t i = 0; i < p.size(); ++i) {
            plain.destroyProxy(p[i], nullptr);
            batched.destroyProxy(q[i], nullptr);
        }
        EXPECT_EQ(batched.m_sets[0].m_leaves + batched.m_sets[1].m_leaves, 0);
    }
}

// A proxy waiting in an open batch is in the tree for anyone who asks.
TEST(BatchBroadphaseTest, AnyUseWhileABatchIsOpenSeesTheWaitingProxies) {
    BatchBroadphase bp;
    Proxies q;
    bp.openBatch();
    create(bp, scattered(1500, 9), q);
    const std::set<int> found = overlapping(bp, btVector3(-10, -10, -10), btVector3(50, 50, 50));
    EXPECT_EQ(found.size(), q.size());
    EXPECT_GT(bp.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
    // More proxies in the same batch, then one removed before the batch closes.
    create(bp, scattered(1500, 10), q);
    bp.destroyProxy(q.back(), nullptr);
    q.pop_back();
    bp.closeBatch();
    EXPECT_EQ(bp.m_sets[0].m_leaves, int(q.size()));
    EXPECT_EQ(overlapping(bp, btVector3(-10, -10, -10), btVector3(50, 50, 50)).size(), q.size());
    for (auto* p : q) bp.destroyProxy(p, nullptr);
    EXPECT_EQ(bp.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
}

// A level big enough for the bulk insert still lands bodies and reports volume entries: a
// trigger against static scenery stays quiet, a falling ball and a kinematic block are heard.
class BigLevelTest : public test::PhysicsTest {};

TEST_F(BigLevelTest, ALevelLoadedInBulkSimulatesAndReportsAsUsual) {
    for (int i = 0; i < BatchBroadphase::kBulkProxies + 200; ++i)
        box("Tile" + std::to_string(i), {float(i % 40) - 20.0f, -0.5f, float(i / 40) - 15.0f}, {1, 1, 1});
    SceneObject* zone = this->zone("Zone", {0, 0.8f, 0}, {4, 2, 4});  // also lies in the floor tiles
    auto* probe = zone->addComponent<test::PhysicsProbe>();
    SceneObject* ball = this->ball("Ball", {0, 3, 0});
    SceneObject* block = object("Block", {6, 1, 0});
    block->addComponent<BoxCollider>();
    block->addComponent<RigidBody>()->isKinematic = true;
    steps(1);
    const auto& tree = static_cast<btDbvtBroadphase*>(physics.backend().dynamicsWorld().getBroadphase())->m_sets[0];
    EXPECT_EQ(tree.m_leaves, BatchBroadphase::kBulkProxies + 203);
    EXPECT_LT(depth(tree.m_root), 2 * 11);
    EXPECT_TRUE(probe->entered.empty());
    steps(60);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
    ASSERT_EQ(probe->entered.size(), 1u);
    EXPECT_EQ(&probe->entered[0]->object(), ball);
    for (int i = 0; i < 20; ++i) {
        block->transform().setPosition({6.0f - 0.25f * float(i), 1, 0});
        steps(1);
    }
    ASSERT_EQ(probe->entered.size(), 2u);
    EXPECT_EQ(&probe->entered[1]->object(), block);
}

}  // namespace
}  // namespace rf::physics_detail
