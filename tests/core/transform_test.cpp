/*
 * Checks transforms in a parent-child hierarchy: composing poses, changing parents, refusing bad
 * input and converting between Euler angles and quaternions. Most tests build a few objects,
 * change them and compare with values worked out by hand, within a small tolerance. The
 * KeptWorldPose suite is stricter: it applies one kind of change to a small tree and compares the
 * results bit for bit with a pose derived afresh from the local values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "test_components.hpp"

using namespace rf;

namespace {

void expectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(Transform, WorldPoseComposesThroughParents) {
    World world;
    SceneObject* p = world.createObject("P");
    SceneObject* c = world.createObject("C", p);
    p->transform().setLocalPosition({10, 0, 0});
    p->transform().setLocalRotation(eulerToQuat({0, 90, 0}));
    p->transform().setLocalScale({2, 2, 2});
    c->transform().setLocalPosition({0, 0, 1});
    // Yaw 90 turns +Z toward +X; scale 2 doubles the offset.
    expectVec(c->transform().position(), {12, 0, 0});
    expectVec(c->transform().forward(), {1, 0, 0});
    c->transform().setPosition({10, 5, 0});
    // The world offset from the parent is (0, 5, 0). Yaw leaves Y alone and the parent's scale of
    // 2 halves it, giving 2.5.
    expectVec(c->transform().localPosition(), {0, 2.5f, 0});
    expectVec(c->transform().inverseTransformPoint(c->transform().transformPoint({1, 2, 3})), {1, 2, 3});
}

TEST(Transform, ReparentingKeepsEitherTheWorldPoseOrTheLocalLayout) {
    World world;
    SceneObject* a = world.createObject("A");
    SceneObject* b = world.createObject("B");
    SceneObject* c = world.createObject("C");
    a->transform().setLocalPosition({5, 0, 0});
    c->transform().setLocalPosition({1, 1, 1});

    // With true the world pose is kept, so the local position is recomputed against the parent at
    // x = 5: 1 - 5 = -4.
    ASSERT_TRUE(c->transform().setParent(&a->transform(), true));
    expectVec(c->transform().position(), {1, 1, 1});
    expectVec(c->transform().localPosition(), {-4, 1, 1});

    // With false the local values are kept and the world pose follows. B sits at the origin, so
    // both positions read (-4, 1, 1).
    ASSERT_TRUE(c->transform().setParent(&b->transform(), false));
    expectVec(c->transform().localPosition(), {-4, 1, 1});
    expectVec(c->transform().position(), {-4, 1, 1});
    EXPECT_EQ(c->parent(), b);
    EXPECT_EQ(b->transform().childCount(), 1u);
    EXPECT_EQ(a->transform().childCount(), 0u);
}

TEST(Transform, ReparentingUnderItselfOrADescendantIsRefused) {
    World world;
    SceneObject* a = world.createObject("A");
    SceneObject* b = world.createObject("B", a);
    EXPECT_FALSE(a->transform().setParent(&b->transform()));
    EXPECT_FALSE(a->transform().setParent(&a->transform()));
    EXPECT_EQ(b->parent(), a);
    EXPECT_TRUE(world.log().contains("cannot parent"));
}

TEST(Transform, ReparentingUnderAnInactiveParentDeactivates) {
    // Declared before the world so that it is destroyed after it; the Recorder holds a plain
    // pointer to it.
    std::vector<std::string> journal;
    World world;
    SceneObject* hidden = world.createObject("Hidden");
    hidden->setActive(false);
    SceneObject* c = world.createObject("C");
    c->addComponent<test::Recorder>(&journal, "r");
    // Drops what adding the component wrote, so that the comparison below sees only the effect of
    // reparenting.
    journal.clear();
    c->transform().setParent(&hidden->transform());
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Deactivate"}));
}

TEST(Transform, NonFiniteValuesAreRefusedAndThePoseKept) {
    World world;
    SceneObject* o = world.createObject("A");
    o->transform().setLocalPosition({1, 2, 3});
    const float nan = std::nanf("");
    // One bad component is enough to refuse the whole vector: the valid zeros for y and z are not
    // applied either, and (1, 2, 3) stays.
    o->transform().setLocalPosition({nan, 0, 0});
    o->transform().setPosition({0, INFINITY, 0});
    o->transform().setLocalRotation(Quat(nan, 0, 0, 0));
    o->transform().setLocalScale({0, nan, 0});
    expectVec(o->transform().localPosition(), {1, 2, 3});
    expectVec(o->transform().localScale(), {1, 1, 1});
    EXPECT_TRUE(isFinite(o->transform().rotation()));
    EXPECT_TRUE(world.log().contains("non-finite"));
}

// The world pose derived from scratch, the long way up the chain.
struct Derived {
    Mat4 toWorld;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// Recurses to the root and composes on the way back down. The order of operations is part of the
// check: float arithmetic is not associative, so a mathematically equal but regrouped formula can
// differ in the last bits and fail the comparison.
Derived deriveFromScratch(const Transform& t) {
    const Mat4 local = glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                       glm::scale(Mat4(1.0f), t.localScale());
    if (const Transform* p = t.parent()) {
        const Derived up = deriveFromScratch(*p);
        return {up.toWorld * local, Vec3(up.toWorld * Vec4(t.localPosition(), 1.0f)),
                glm::normalize(up.rotation * t.localRotation()), up.scale * t.localScale()};
    }
    // A root has nothing to compose with, so its rotation is returned as stored, without the
    // normalising done for children.
    return {local, t.localPosition(), t.localRotation(), t.localScale()};
}

// Stricter than ==: 0.0 and -0.0 count as different. It suits types without padding, whose every
// byte is part of the value.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The name doubles as the suffix of the generated test name, so it must be unique and hold only
// letters, digits and underscores.
struct PoseChange {
    const char* name;
    // Objects: grandparent, parent, child, other (a separate root); the child is read after.
    std::function<void(World&, SceneObject*, SceneObject*, SceneObject*, SceneObject*)> apply;
};

void PrintTo(const PoseChange& c, std::ostream* os) { *os << c.name; }

class KeptWorldPose : public ::testing::TestWithParam<PoseChange> {};

// Every way a pose can change reaches the descendants' kept world pose, which stays bit for bit
// what deriving it afresh gives.
TEST_P(KeptWorldPose, FollowsEveryChangeBitForBit) {
    World world;
    // G, P and C form a chain and O is a separate root. The uneven numbers make rounding likely,
    // so that a value reached by another route would show up in the bits.
    SceneObject* g = world.createObject("G");
    SceneObject* p = world.createObject("P", g);
    SceneObject* c = world.createObject("C", p);
    SceneObject* o = world.createObject("O");
    g->transform().setLocalPosition({3.1f, -2.7f, 0.3f});
    g->transform().setLocalRotation(eulerToQuat({10, 33, -7}));
    g->transform().setLocalScale({1.5f, 0.7f, 2.0f});
    p->transform().setLocalPosition({0.9f, 1.3f, -4.4f});
    p->transform().setLocalRotation(eulerToQuat({-20, 71, 5}));
    c->transform().setLocalPosition({0.11f, 0.37f, 2.9f});
    c->transform().setLocalRotation(eulerToQuat({45, -12, 80}));
    o->transform().setLocalPosition({-7, 2, 9});
    o->transform().setLocalRotation(eulerToQuat({0, 140, 0}));
    // Read everything once, so every value is kept before the change.
    for (SceneObject* x : {g, p, c, o}) {
        (void)x->transform().position();
        (void)x->transform().worldToLocal();
    }
    GetParam().apply(world, g, p, c, o);
    // All four objects are checked, not just the changed one, so that a stale descendant or a
    // wrongly altered neighbour is noticed too.
    for (SceneObject* x : {g, p, c, o}) {
        SCOPED_TRACE(x->name());
        const Transform& t = x->transform();
        const Derived d = deriveFromScratch(t);
        EXPECT_TRUE(sameBits(t.position(), d.position));
        EXPECT_TRUE(sameBits(t.rotation(), d.rotation));
        EXPECT_TRUE(sameBits(t.lossyScale(), d.scale));
        EXPECT_TRUE(sameBits(t.localToWorld(), d.toWorld));
        EXPECT_TRUE(sameBits(t.worldToLocal(), glm::inverse(d.toWorld)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptWorldPose,
    ::testing::Values(
        PoseChange{"grandparent_moves", [](World&, SceneObject* g, SceneObject*, SceneObject*, SceneObject*) {
                       g->transform().setLocalPosition({-1, 4, 2});
                   }},
        PoseChange{"grandparent_turns", [](World&, SceneObject* g, SceneObject*, SceneObject*, SceneObject*) {
                       g->transform().setLocalRotation(eulerToQuat({0, -50, 30}));
                   }},
        PoseChange{"grandparent_scales", [](World&, SceneObject* g, SceneObject*, SceneObject*, SceneObject*) {
                       g->transform().setLocalScale({0.5f, 3, 1});
                   }},
        PoseChange{"parent_placed_in_world", [](World&, SceneObject*, SceneObject* p, SceneObject*, SceneObject*) {
                       p->transform().setPositionAndRotation({8, 1, -3}, eulerToQuat({5, 5, 5}));
                   }},
        PoseChange{"child_moved_after_parent", [](World&, SceneObject*, SceneObject* p, SceneObject* c, SceneObject*) {
                       p->transform().setLocalPosition({2, 2, 2});
                       // The child's local position has to be worked out from the parent's new
                       // pose; using the pose kept from before the move would put it in the wrong
                       // place.
                       c->transform().setPosition({1, 1, 1});
                   }},
        PoseChange{"parent_moves_under_other_keeping_pose",
                   [](World&, SceneObject*, SceneObject* p, SceneObject*, SceneObject* o) {
                       p->transform().setParent(&o->transform(), true);
                   }},
        PoseChange{"parent_moves_under_other_keeping_layout",
                   [](World&, SceneObject*, SceneObject* p, SceneObject*, SceneObject* o) {
                       p->transform().setParent(&o->transform(), false);
                   }},
        PoseChange{"child_moves_to_the_root", [](World&, SceneObject*, SceneObject*, SceneObject* c, SceneObject*) {
                       // A null parent makes the child a root, so its unchanged local values
                       // become its world pose.
                       c->transform().setParent(nullptr, false);
                   }},
        PoseChange{"child_moves_under_grandparent_then_grandparent_moves",
                   [](World&, SceneObject* g, SceneObject*, SceneObject* c, SceneObject*) {
                       c->transform().setParent(&g->transform(), false);
                       // The move comes after the reparenting, so it reaches the child only if the
                       // child is now linked to its new parent.
                       g->transform().translate({0.5f, 0, 0});
                   }},
        PoseChange{"other_root_moves_under_child", [](World&, SceneObject*, SceneObject* p, SceneObject*, SceneObject* o) {
                       o->transform().setParent(&p->transform(), false);
                       p->transform().lookAt({0, 10, 0});
                   }},
        PoseChange{"parent_destroyed_frees_nothing_else",
                   [](World& w, SceneObject* g, SceneObject*, SceneObject*, SceneObject* o) {
                       SceneObject* extra = w.createObject("E", g);
                       extra->transform().setLocalPosition({1, 0, 0});
                       (void)extra->transform().position();
                       // The extra child has its pose read and is then destroyed. Turning the
                       // grandparent after the step must reach the remaining children without
                       // stumbling over the removed one.
                       w.destroy(extra);
                       w.step(1.0f / 60.0f);
                       g->transform().setLocalEulerAngles({0, 10, 0});
                       o->transform().setLocalScale({2, 2, 2});
                   }}),
    [](const ::testing::TestParamInfo<PoseChange>& info) { return std::string(info.param.name); });

struct EulerCase {
    Vec3 degrees;
};

class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, QuaternionFromEulerReadsBackTheSameRotation) {
    const Quat q = eulerToQuat(GetParam().degrees);
    const Quat back = eulerToQuat(quatToEuler(q));
    // q and -q describe the same rotation, so the dot product may be 1 or -1 and its absolute
    // value is compared. Angles are not compared directly, because different triples can stand for
    // one rotation.
    EXPECT_NEAR(std::fabs(glm::dot(q, back)), 1.0f, 1e-5f);
}

// The rows include x at 90 degrees and just short of it, a half turn about z, a negative angle and
// a yaw above 180.
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(EulerCase{{0, 0, 0}}, EulerCase{{0, 90, 0}}, EulerCase{{30, 45, 60}},
                                           EulerCase{{-30, 200, 10}}, EulerCase{{89.9f, 10, 0}},
                                           EulerCase{{90, 0, 0}}, EulerCase{{0, 0, 180}}));

TEST(Transform, EulerAnglesReadInZeroTo360) {
    const Vec3 e = quatToEuler(eulerToQuat({0, -90, 0}));
    // -90 + 360 = 270.
    EXPECT_NEAR(e.y, 270.0f, 1e-3f);
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
}

TEST(Transform, LookRotationPointsForwardAtTheTarget) {
    World world;
    SceneObject* o = world.createObject("A");
    o->transform().setPosition({1, 0, 1});
    o->transform().lookAt({1, 0, 5});
    // From (1, 0, 1) the target lies at offset (0, 0, 4), which normalises to (0, 0, 1). The
    // second target is at offset (-4, 0, 0). Both are level with the object, so up stays on +Y.
    expectVec(o->transform().forward(), {0, 0, 1});
    o->transform().lookAt({-3, 0, 1});
    expectVec(o->transform().forward(), {-1, 0, 0});
    expectVec(o->transform().up(), {0, 1, 0});
}
