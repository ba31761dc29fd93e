#include <gtest/gtest.h>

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

    ASSERT_TRUE(c->transform().setParent(&a->transform(), true));
    expectVec(c->transform().position(), {1, 1, 1});
    expectVec(c->transform().localPosition(), {-4, 1, 1});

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
    std::vector<std::string> journal;
    World world;
    SceneObject* hidden = world.createObject("Hidden");
    hidden->setActive(false);
    SceneObject* c = world.createObject("C");
    c->addComponent<test::Recorder>(&journal, "r");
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
    o->transform().setLocalPosition({nan, 0, 0});
    o->transform().setPosition({0, INFINITY, 0});
    o->transform().setLocalRotation(Quat(nan, 0, 0, 0));
    o->transform().setLocalScale({0, nan, 0});
    expectVec(o->transform().localPosition(), {1, 2, 3});
    expectVec(o->transform().localScale(), {1, 1, 1});
    EXPECT_TRUE(isFinite(o->transform().rotation()));
    EXPECT_TRUE(world.log().contains("non-finite"));
}

struct EulerCase {
    Vec3 degrees;
};

class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, QuaternionFromEulerReadsBackTheSameRotation) {
    const Quat q = eulerToQuat(GetParam().degrees);
    const Quat back = eulerToQuat(quatToEuler(q));
    EXPECT_NEAR(std::fabs(glm::dot(q, back)), 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(EulerCase{{0, 0, 0}}, EulerCase{{0, 90, 0}}, EulerCase{{30, 45, 60}},
                                           EulerCase{{-30, 200, 10}}, EulerCase{{89.9f, 10, 0}},
                                           EulerCase{{90, 0, 0}}, EulerCase{{0, 0, 180}}));

TEST(Transform, EulerAnglesReadInZeroTo360) {
    const Vec3 e = quatToEuler(eulerToQuat({0, -90, 0}));
    EXPECT_NEAR(e.y, 270.0f, 1e-3f);
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
}

TEST(Transform, LookRotationPointsForwardAtTheTarget) {
    World world;
    SceneObject* o = world.createObject("A");
    o->transform().setPosition({1, 0, 1});
    o->transform().lookAt({1, 0, 5});
    expectVec(o->transform().forward(), {0, 0, 1});
    o->transform().lookAt({-3, 0, 1});
    expectVec(o->transform().forward(), {-1, 0, 0});
    expectVec(o->transform().up(), {0, 1, 0});
}
