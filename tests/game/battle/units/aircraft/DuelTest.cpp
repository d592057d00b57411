#include <gtest/gtest.h>

#include <cmath>

#include "engine/time/Time.h"
#include "game/battle/units/aircraft/BaseF1.h"
#include "game/battle/units/aircraft/BaseF2.h"
#include "game/battle/units/towers/C1.h"
#include "game/battle/units/towers/GridForts.h"
#include "tests/game/battle/units/aircraft/AircraftFixture.h"

using namespace battle_test;

namespace {

class Duel : public AircraftFixture {
protected:
    // The shipped rows of the aircraft, the gun fort and the missile fort.
    void WithForts() {
        Package(
            {{"unitBasicAttr",
              R"({"attrOrd": "UDC,DpTm,AtkType,Atk,AtkCnt,DmgRng,DmgEffCnt,AtkSpd,AtkRngMin,AtkRngMax,AimSpd,MovSpd,Hp,AtkSc1,AtkSc2,AtkSc3,AtkSc4",
                  "attr": {
                    "F1": "3,2.5,3,8,1,0,1,5,0,300,90,135,200,1.2,0.8,1,0.6",
                    "F2": "3,2.5,1,45,2,100,4,2,0,320,90,135,250,0.8,1.4,0.5,1",
                    "C0": "4,3,3,60,1,0,1,1,0,500,90,0,3000,1,1,1,1",
                    "C2": "4,3,1,4,1,0,1,5,0,350,90,0,625,1.2,1,0,1",
                    "C3": "4,3,2,120,4,80,4,0.5,100,520,90,0,310,0,0.6,1.5,0.5"}})"}});
        UnitBasicAttrMgr::ManualReload();
    }
};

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

TEST_F(Duel, AGunshipDestroysAGunFortThatCannotShootUp) {
    // The gun fort fires at ground targets only (attack type 1): the gunship is never fired at and
    // lands its bursts on the building one interval apart.
    WithForts();
    BaseF1* f = Make<BaseF1>("F1", 1, -700);
    BaseC2* fort = Make<BaseC2>("C2", -1, 0);
    ASSERT_TRUE(f && fort);
    ASSERT_EQ(fort->attackType, 1);
    // Read now: the fort's object is gone once it falls.
    const float fortHp = fort->initHealth_;
    const UnitDefenceType fortDefence = fort->DefenceType;
    float firstAim = -1;
    for (int i = 0; i < 900 && killed.empty(); ++i) {
        if (firstAim < 0 && f->lastAttackTime_ > 0) firstAim = f->lastAttackTime_;
        Seconds(0.1);
    }
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_EQ(killed[0], fort);
    EXPECT_EQ(f->health_, f->initHealth_) << "nothing fired back";
    const double frame = 0.1, interval = f->attackInterval_;
    const double perBurst = f->attack_ * f->GetAttackScale(fortDefence);
    const int bursts = static_cast<int>(std::ceil(fortHp / perBurst));
    const double turn = 90 / f->aimSpd + interval;
    const double flight = std::hypot(f->attackRangeMax * 1.2, 300.0) / BaseBody::BulletMoveSpeed;
    const double killTime = engine::Time::time() - firstAim;
    EXPECT_GE(killTime, (bursts - 1) * interval);
    EXPECT_LE(killTime, turn + (bursts - 1) * (interval + frame) + flight + 2 * frame);
}

TEST_F(Duel, AMissileFortBringsDownTwoBombers) {
    // The missile fort hits flying units only, at 1.5 times its attack, and outranges the bombers
    // (520 against 320): on the shipped rows both fall and the fort stands.
    WithForts();
    BaseC3* fort = Make<BaseC3>("C3", -1, 0);
    BaseF2* a = Make<BaseF2>("F2", 1, -1300);
    BaseF2* b = Make<BaseF2>("F2", 1, -1450);
    ASSERT_TRUE(fort && a && b);
    // Read now: a bomber's object is gone once it falls.
    const float bomberHp = a->initHealth_;
    const UnitDefenceType bomberDefence = a->DefenceType;
    for (int i = 0; i < 1200 && killed.size() < 2; ++i) Seconds(0.05);
    ASSERT_EQ(killed.size(), 2u);
    EXPECT_NE(std::find(killed.begin(), killed.end(), a), killed.end());
    EXPECT_NE(std::find(killed.begin(), killed.end(), b), killed.end());
    EXPECT_GT(fort->health_, 0) << "the fort stands";
    // A rack of attackCnt missiles a volley shares the volley's attack; the bombers take the
    // fort's scale for aircraft. Both need at least this many volleys, a reload apart.
    const double perVolley = fort->attack_ * fort->GetAttackScale(bomberDefence);
    const int volleys = static_cast<int>(std::ceil(bomberHp / perVolley));
    EXPECT_GE(engine::Time::time(), (2 * volleys - 1) * fort->attackInterval_ * 0.25);
}

}  // namespace
