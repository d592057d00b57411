#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/time/Time.h"
#include "game/battle/units/aircraft/J4.h"
#include "game/battle/units/soldiers/J1.h"
#include "tests/game/battle/support/SuicideFixture.h"

using namespace battle_test;

namespace {

class FlameFlyer : public SuicideFixture {};

TEST_F(FlameFlyer, AimAngles) {
    struct Case {
        engine::Vector3 tar;
        int dir;
        float angle;
    };
    const Case cases[] = {
        {{0, 100, 0}, 1, 90},       // straight above
        {{0, 100, 0}, -1, -90},     //
        {{100, -100, 0}, 1, -45},   // ahead and lower: down for the player's side
        {{-100, -100, 0}, -1, 45},  // and up for the other's
        {{-100, -100, 0}, 1, 0},    // behind
    };
    for (const Case& c : cases) EXPECT_NEAR(J4::CalAng({0, 0, 0}, c.tar, c.dir), c.angle, 1e-3) << c.tar.x;
}

TEST_F(FlameFlyer, BurnsAHoldingRiflemanSquadFromTheAir) {
    // The riflemen cannot reach the air. Each attack is three splashes of 30 / 3 x1.2 on every body
    // within 80 of the target: 36 on each of the three, whose 600 last 17 attacks.
    J4* j4 = Make<J4>("J4", -1, 500);
    std::vector<J1*> squad;
    for (float x : {0.0f, 20.0f, 40.0f}) squad.push_back(Make<J1>("J1", 1, x));
    ASSERT_TRUE(j4);
    EXPECT_NEAR(j4->transform()->position().y, 150, 10.5);
    double firstAim = -1, lastKill = -1;
    bool flameSeen = false;
    for (int i = 0; i < 400 && killed.size() < 3; ++i) {
        Seconds(0.1);
        if (firstAim < 0 && j4->lastAttackTime_ > 0) firstAim = j4->lastAttackTime_;
        flameSeen = flameSeen || (j4->myFlame && j4->myFlame->isPlaying());
    }
    lastKill = engine::Time::time();
    ASSERT_EQ(killed.size(), 3u);
    EXPECT_GT(j4->health_, 0);
    EXPECT_TRUE(flameSeen);

    const double frame = 0.1, interval = 1 / 2.0;
    const int attacks = static_cast<int>(std::ceil(600 / 36.0));
    // The gun turns from its 25 degrees by at most 115 at 180 a second (off screen: at once); the
    // flame reaches at most 1.2 ranges across and the hover height at 1000 u/s.
    const double turn = 115 / 180.0, flight = std::hypot(200 * 1.2, 160.0) / 1000;
    EXPECT_GE(lastKill - firstAim, (attacks - 1) * interval);
    EXPECT_LE(lastKill - firstAim, turn + (attacks - 1) * (interval + frame) + flight + 2 * frame);

    // With the squad gone the flame stops at once and is cleared 0.8 s later.
    Seconds(0.2);
    ASSERT_TRUE(j4->myFlame);
    EXPECT_FALSE(j4->myFlame->isEmitting());
}

TEST_F(FlameFlyer, ATargetBehindTheGunIsDroppedWithoutANewSearch) {
    J4* j4 = Make<J4>("J4", -1, 0);
    Deployed();
    TestE1* near = EnemyOf<TestE1>(-1, -100, 0);
    j4->attackTarget_(near->transform());
    near->transform()->position({300, 0, 0});  // now behind a flyer heading for -x
    j4->Aim();
    EXPECT_EQ(j4->attackTarget_(), nullptr);
}

}  // namespace
