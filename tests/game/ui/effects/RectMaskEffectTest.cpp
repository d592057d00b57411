/*
 * Checks the rectangle mask wipes by advancing the static engine clock by hand and calling
 * UpdateEffect directly, with no world running. Each effect is built from a start time, a length
 * and the sizes H and W, and moves vertices of a ten-vertex MaskMesh. The side and circle wipes
 * write to the mesh passed to UpdateEffect, while the corner wipes write to the one given at
 * construction. The clock is shared state, so the fixture resets it around each test and the
 * tables reset it again before each case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

#include "engine/time/Time.h"
#include "game/ui/effects/RectMaskEffect.h"

namespace {

constexpr float W = 100, H = 50;

class Wipes : public ::testing::Test {
protected:
    Wipes() { engine::Time::Reset(); }
    ~Wipes() override { engine::Time::Reset(); }
    // Game time moves on to `t` in frames of at most a quarter second (longer ones are cut).
    static void To(double t) {
        // The 1e-9 slack keeps rounding in the summed frames from adding one more tiny frame. From
        // 0, To(2.5) takes ten frames of 0.25 s.
        while (engine::Time::timeAsDouble() < t - 1e-9)
            engine::Time::BeginFrame(std::min(0.25, t - engine::Time::timeAsDouble()));
    }
};

TEST_F(Wipes, SideWipesMoveTheirRowsFromTheElapsedTime) {
    struct Case {
        std::unique_ptr<RectMaskEffectUpdate> effect;
        double at;
        std::vector<int> moved;
        bool x;
        float value;
    };
    // A swept row runs from one edge to the opposite one, 2H or 2W in the 2 s given. For the first
    // case that is -50 + 100 * 0.5 / 2 = -25, which is -H / 2.
    std::vector<Case> cases;
    cases.push_back(
        {std::make_unique<RectMaskEffectUpdateBToT>(0.f, 2.f, H, W), 0.5, {4, 5, 6}, false, -H / 2});
    cases.push_back(
        {std::make_unique<RectMaskEffectUpdateBToT>(0.f, 2.f, H, W), 1.5, {0, 3, 4, 5, 6, 7}, false, H / 2});
    cases.push_back(
        {std::make_unique<RectMaskEffectUpdateTToB>(0.f, 2.f, H, W), 0.5, {1, 2, 8, 9}, false, H / 2});
    cases.push_back({std::make_unique<RectMaskEffectUpdateLToR>(0.f, 2.f, H, W),
                     1.5,
                     {0, 1, 5, 6, 7, 8, 9},
                     true,
                     W / 2});
    cases.push_back(
        {std::make_unique<RectMaskEffectUpdateRToL>(0.f, 2.f, H, W), 0.5, {2, 3, 4}, true, W / 2});
    for (Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at << " " << c.value);
        engine::Time::Reset();
        To(c.at);
        MaskMesh m = MaskMesh::Rect(W, H);
        const MaskMesh start = m;
        c.effect->UpdateEffect(m);
        for (int i = 0; i < 10; ++i) {
            const bool moved = std::find(c.moved.begin(), c.moved.end(), i) != c.moved.end();
            const float want = moved ? c.value : (c.x ? start.vertices[i].x : start.vertices[i].y);
            EXPECT_FLOAT_EQ(c.x ? m.vertices[i].x : m.vertices[i].y, want) << i;
            EXPECT_FLOAT_EQ(c.x ? m.vertices[i].y : m.vertices[i].x,
                            c.x ? start.vertices[i].y : start.vertices[i].x);
        }
    }
}

TEST_F(Wipes, TheClockHandDragsEverySweptVertexAlongAndStopsAfterTheEighthPhase) {
    RectMaskEffectUpdateCircle c(0, 8, H, W);  // one second a triangle
    MaskMesh m = MaskMesh::Rect(W, H);
    To(2.5);
    c.UpdateEffect(m);
    // Two whole seconds are behind, so the third triangle is current, counted from 1, and half
    // done.
    EXPECT_EQ(c.index, 3);
    EXPECT_FLOAT_EQ(c.percent, 0.5f);
    for (int j = 1; j <= 3; ++j) EXPECT_FLOAT_EQ(m.vertices[j].y, -H / 2) << j;
    EXPECT_FLOAT_EQ(m.vertices[4].y, -H);
    To(9);
    // Copied after the clock passed the 8 s end but before the update, so the comparison shows
    // that a late update moves nothing.
    const MaskMesh before = m;
    c.UpdateEffect(m);
    for (int j = 0; j < 10; ++j) EXPECT_EQ(m.vertices[j].y, before.vertices[j].y);
}

TEST_F(Wipes, CornerWipesEndOnTheFarCorner) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<RectMaskEffectUpdate>(MaskMesh&)> make;
        engine::Vector3 corner;
    };
    const std::vector<Case> cases{
        {"LBToRT",
         [](MaskMesh& m) { return std::make_unique<RectMaskEffectUpdateLBToRT>(0.f, 1.f, H, W, m); },
         {W, H, 0}},
        {"LTToRB",
         [](MaskMesh& m) { return std::make_unique<RectMaskEffectUpdateLTToRB>(0.f, 1.f, H, W, m); },
         {W, -H, 0}},
        {"RBToLT",
         [](MaskMesh& m) { return std::make_unique<RectMaskEffectUpdateRBToLT>(0.f, 1.f, H, W, m); },
         {-W, H, 0}},
        {"RTToLB",
         [](MaskMesh& m) { return std::make_unique<RectMaskEffectUpdateRTToLB>(0.f, 1.f, H, W, m); },
         {-W, -H, 0}},
    };
    const double step = 1.0 / 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::Reset();
        MaskMesh m = MaskMesh::Rect(W, H);
        auto e = c.make(m);
        // The results are read from m, so the effect keeps hold of the mesh it was built with, and
        // m has to outlive it.
        MaskMesh unused;
        for (int f = 0; f < 50; ++f) {
            engine::Time::BeginFrame(step);
            e->UpdateEffect(unused);
        }
        // One frame's step: the whole diagonal over half the time, a fiftieth of it.
        const float tolerance = 2 * (2 * W + 2 * H) / 25;
        // The tolerance works out at 2 * 300 / 25 = 24 units on each axis.
        for (int i = 0; i < 10; ++i) {
            EXPECT_NEAR(m.vertices[i].x, c.corner.x, tolerance) << i;
            EXPECT_NEAR(m.vertices[i].y, c.corner.y, tolerance) << i;
        }
    }
    MaskMesh small;
    // The tenth vertex is missing, and the constructor itself must throw, before any update.
    small.vertices.resize(9);
    EXPECT_THROW(RectMaskEffectUpdateLBToRT(0, 1, H, W, small), std::out_of_range);
}

}  // namespace
