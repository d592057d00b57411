/*
 * Runs three flight components one at a time against a fixed target at (1000, 100), stepping
 * frames and comparing position, heading and lifetime with hand-worked values. The fixture places
 * the target before any flight exists, and each test then adds its own flyer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/battle/units/super/FlyTests.h"
#include "tests/game/battle/units/super/SuperFixture.h"

using namespace battle_test;

namespace {

using engine::Vector3;

class FlightStudies : public SuperFixture {
protected:
    void SetUp() override {
        SuperFixture::SetUp();
        world_->CreateObject("MissleTar")->transform()->position({1000, 100, 0});
    }
    template <typename T>
    T* Make(Vector3 at = {}) {
        // The position is set before the component is added, so a start point such as x 3000 is
        // already in place when it begins.
        engine::SceneObject* o = world_->CreateObject("study");
        o->transform()->position(at);
        return o->AddComponent<T>();
    }
};

// For the test scene's target the curve bends through (tx - 90, ty + 70) and ends on the target.
TEST_F(FlightStudies, TheCurveStudyFliesThroughItsThreePointsByFraction) {
    auto* fly = Make<M1_Fly>();
    Frames(1);
    EXPECT_EQ(fly->movePath[0], Vector3(700, 200, 0));
    EXPECT_EQ(fly->movePath[1], Vector3(910, 170, 0));
    EXPECT_EQ(fly->movePath[2], Vector3(1000, 100, 0));
    for (int i = 0; i < 3; ++i) EXPECT_LT(Vector3::Distance(fly->PointAt(0.5f * i), fly->movePath[i]), 1e-3f);
    // The whole path takes 1 / 0.8 = 1.25 s, so 1.3 s ends just past arrival.
    Seconds(1.3f);  // 0.8 of the path a second
    EXPECT_LT(Vector3::Distance(fly->transform()->position(), {1000, 100, 0}), 1);
    EXPECT_LT(fly->transform()->eulerAngles().z, 0.1f);
}

TEST_F(FlightStudies, TheTurnStudyEndsPointingAtTheTarget) {
    auto* fly = Make<M1_Fly2>();
    Frames(1);
    EXPECT_NEAR(fly->transform()->position().x, 705, 1e-3f);  // 5 units a frame along its heading
    // The 600-frame cap turns a heading that never settles into a failed assertion instead of an
    // endless loop.
    for (int f = 0; f < 600 && !fly->isOk; ++f) Frames(1);
    ASSERT_TRUE(fly->isOk);
    const Vector3 p = fly->transform()->position();
    // The fabs drops the signs, so -a below means nose down towards a target ahead and lower.
    const float a = std::atan(std::fabs((100 - p.y) / (1000 - p.x))) * 57.29578f;
    EXPECT_NEAR(fly->curRo, -a, 1.0f);
    EXPECT_FLOAT_EQ(M1_Fly2::To360(-30), 330);
    EXPECT_FLOAT_EQ(M1_Fly2::To360(390), 30);
}

TEST_F(FlightStudies, TheLevelStudyLeavesOnceItHasPassedTheTarget) {
    auto* fly = Make<M2_Fly>({3000, 400, 0});
    engine::Ref<M2_Fly> handle(fly);
    engine::SceneObject* o = fly->gameObject();
    Frames(1);
    EXPECT_EQ(o->transform()->position(), Vector3(2200, 100, 0));  // at the target's height, 800 a frame
    EXPECT_EQ(o->transform()->localScale().x, -1);
    Frames(1);
    EXPECT_TRUE(handle);
    // x runs 2200, 1400, 600: the third step passes 1000, and no fourth step is made.
    Frames(2);
    EXPECT_FALSE(handle);
    EXPECT_FLOAT_EQ(o->transform()->position().x, 600);
}

}  // namespace
