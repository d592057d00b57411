/*
 * Checks the ranges and repeatability of the static random generator. Its state is shared, so
 * tests seed it before drawing, which keeps results independent of test order. Bounds are tested
 * by drawing many values and comparing the set seen, or each draw, with what is allowed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/base/Random.h"

using engine::Random;
using engine::Vector2;
using engine::Vector3;

namespace {

// Mixes the three kinds of draw in a fixed order, so equal vectors mean that all of them follow
// from the seed.
std::vector<float> draws(std::uint32_t seed) {
    Random::InitState(seed);
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) out.push_back(Random::Value());
    for (int i = 0; i < 20; ++i) out.push_back(static_cast<float>(Random::Range(0, 1000)));
    for (int i = 0; i < 20; ++i) out.push_back(Random::Range(-5.0f, 5.0f));
    return out;
}

TEST(Random, SameSeedSameSequence) {
    EXPECT_EQ(draws(42), draws(42));
    EXPECT_NE(draws(42), draws(43));
}

TEST(Random, IntRangeExcludesUpperEnd) {
    Random::InitState(7);
    struct Case {
        int a, b;
        std::set<int> expected;
    };
    // The second argument is the excluded one in either direction, so (5, 2) gives 3, 4 and 5;
    // equal bounds give that value.
    const Case cases[] = {
        {0, 2, {0, 1}}, {-2, 1, {-2, -1, 0}}, {5, 2, {3, 4, 5}},  // reversed: (b, a]
        {3, 3, {3}},    {4, 5, {4}},
    };
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 500; ++i) seen.insert(Random::Range(c.a, c.b));
        EXPECT_EQ(seen, c.expected) << c.a << ".." << c.b;
    }
    // The full int span must not overflow.
    for (int i = 0; i < 100; ++i) {
        // The width is 2^32 - 1, too large for an int.
        int v = Random::Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
        int r = Random::Range(INT_MAX, INT_MIN);
        EXPECT_GT(r, INT_MIN);
    }
}

TEST(Random, FloatRangeIncludesBothEnds) {
    Random::InitState(11);
    // Two neighbouring floats: an inclusive range must produce each of them.
    const float lo = 1.0f, hi = std::nextafter(1.0f, 2.0f);
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) seen.insert(Random::Range(lo, hi));
    EXPECT_EQ(seen, (std::set<float>{lo, hi}));
    for (int i = 0; i < 1000; ++i) {
        float r = Random::Range(3.0f, -2.0f);  // reversed bounds
        ASSERT_GE(r, -2.0f);
        ASSERT_LE(r, 3.0f);
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, SpherePointsStayInShape) {
    Random::InitState(3);
    for (int i = 0; i < 500; ++i) {
        ASSERT_LE(Random::InsideUnitSphere().SqrMagnitude(), 1.0f);
        ASSERT_LE(Random::InsideUnitCircle().SqrMagnitude(), 1.0f);
        // Surface points must have length 1, whereas the two above may lie anywhere up to it.
        ASSERT_NEAR(Random::OnUnitSphere().Magnitude(), 1.0f, 1e-5f);
    }
}

}  // namespace
