/*
 * Checks that equal seeds repeat the same draws, that ranges and sphere points keep their bounds,
 * and that rotations have unit length and favour no direction. Fixed seeds make each run
 * repeatable.
 */
#include <gtest/gtest.h>

#include "core/random.hpp"

using namespace rf;

TEST(Random, SameSeedSameSequence) {
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        // One differing draw in 100 is enough, since single draws from two seeds may coincide.
        differs = differs || x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(Random, RangesStayInsideTheirBounds) {
    Random r(1);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(3, 6);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 6);
        sawMin = sawMin || v == 3;
        sawMaxMinusOne = sawMaxMinusOne || v == 5;
        const float f = r.range(-1.5f, 2.5f);
        EXPECT_GE(f, -1.5f);
        EXPECT_LE(f, 2.5f);
        const Vec3 p = r.insideUnitSphere();
        EXPECT_LE(glm::dot(p, p), 1.0f);
        const Quat q = r.rotation();
        EXPECT_NEAR(glm::dot(q, q), 1.0f, 1e-4f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_EQ(r.range(5, 5), 5) << "empty integer range gives min";
    EXPECT_EQ(r.range(2.0f, 1.0f), 2.0f);
}

TEST(Random, RandomRotationsCoverAllDirections) {
    Random r(3);
    Vec3 sum(0.0f);
    for (int i = 0; i < 4000; ++i) sum += r.rotation() * Vec3(0, 0, 1);
    // The mean of 4000 independent, evenly spread unit vectors is typically about 1/sqrt(4000), or
    // 0.016, long, well below this bound.
    EXPECT_LT(glm::length(sum) / 4000.0f, 0.05f) << "forward axes average out when uniform";
}
