#include <gtest/gtest.h>

#include <cmath>

#include "engine/time/Time.h"
#include "game/battle/units/aircraft/BaseF1.h"
#include "game/battle/units/towers/C1.h"
#include "tests/game/battle/units/aircraft/AircraftFixture.h"

using namespace battle_test;

namespace {

class Duel : public AircraftFixture {};

TEST_F(Duel, AGunshipFliesInAndDestroysACampTowerThatFiresBack) {
    // The tower outranges the gunship and hits it from 400 units on, but at half strength against
    // aircraft (10 a second against 400); the gunship lands 30 on the building every half second.
    BaseF1* f = Make<BaseF1>("F1", 1, -700);
    C1* tower = Make<C1>("C1", -1, 0);
    ASSERT_TRUE(f && tower);
    float firstAim = -1;
    const bool over = [&] {
        for (int i = 0; i < 600; ++i) {
            if (firstAim < 0 && f->lastAttackTime_ > 0) firstAim = f->lastAttackTime_;
            if (!killed.empty()) return true;
            Seconds(0.1);
        }
        return false;
    }();
    ASSERT_TRUE(over);
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_EQ(killed[0], tower);
    EXPECT_GT(f->health_, 0);
    EXPECT_LT(f->health_, 400) << "the tower fired back";

    // Bounds from the attributes: 10 hits, one every interval (a frame late at most); before the
    // first the gun may turn up to 90 degrees at 90 a second, re-aimed once an interval passes;
    // after the last the bullets fly at most 1.2 ranges across and the full height.
    const double frame = 0.1, interval = 1 / 2.0;
    const int hits = static_cast<int>(std::ceil(300 / 30.0));
    const double turn = 90 / 90.0 + interval;
    const double flight = std::hypot(300 * 1.2, 270.0) / 1600;
    const double killTime = engine::Time::time() - firstAim;
    EXPECT_GE(killTime, (hits - 1) * interval);
    EXPECT_LE(killTime, turn + (hits - 1) * (interval + frame) + flight + 2 * frame);
}

}  // namespace
