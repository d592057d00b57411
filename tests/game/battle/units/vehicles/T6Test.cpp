#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Ref.h"
#include "engine/time/Time.h"
#include "game/battle/units/soldiers/J1.h"
#include "game/battle/units/vehicles/T6.h"
#include "tests/game/battle/support/SuicideFixture.h"

using namespace battle_test;

namespace {

class BombVehicle : public SuicideFixture {};

TEST_F(BombVehicle, DrivesIntoARiflemanAndBlowsUp) {
    // The rifleman (15 x0.5 on armour, four times a second: 30 a second) fires from 240 on; the
    // vehicle's 200 outlast the 2.4 s drive in. The blast is 300 x1 on a soldier.
    engine::Ref<T6_4> t6(Make<T6_4>("T6", -1, 600));
    J1* j1 = Make<J1>("J1", 1, 0);
    ASSERT_TRUE(t6 && j1);
    double blastAt = -1;
    for (int i = 0; i < 200 && t6; ++i) Seconds(0.1);
    blastAt = engine::Time::time();
    ASSERT_FALSE(t6) << "it never blew up";
    EXPECT_FLOAT_EQ(j1->health_, j1->initHealth_ - 300);
    EXPECT_EQ(Heard("boom").size(), 1u);
    EXPECT_EQ(Heard("burst T").size(), 1u);
    // From the end of its deploy (0.5 s + 1 s) at 100 u/s until its trigger's front (65 ahead)
    // meets the rifleman's side (10 from his centre).
    const double frame = 0.1, distance = 600 - 65 - 10;
    EXPECT_GE(blastAt, 1.5 + distance / 100 - frame);
    EXPECT_LE(blastAt, 1.5 + distance / 100 + 4 * frame);
}

TEST_F(BombVehicle, WhatSetsItOffAndWhatItHits) {
    struct Case {
        const char* what;
        float at;     // seconds after it was made
        int trigger;  // 0 an enemy in range, 1 an enemy out of the blast's reach, 2 own side
        int inRange;  // enemies within the blast
        int hit;
        bool blows;
    };
    const Case cases[] = {
        {"an enemy in its first 0.5 s: no mask yet", 0.2f, 0, 1, 0, false},
        {"an own-side unit", 1.6f, 2, 1, 0, false},
        {"ten enemies around: its DmgEffCnt of 8", 1.6f, 0, 10, 8, true},
        {"the one who came in, when the blast finds nobody", 1.6f, 1, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Ref<T6_4> t6(Make<T6_4>("T6", 1, 0));
        Seconds(c.at);
        const float x = t6->transform()->position().x;
        std::vector<BaseBody*> enemies;
        for (int i = 0; i < c.inRange; ++i) enemies.push_back(EnemyOf<TestE1>(1, x + 10.0f * i, 0));
        BaseBody* far = EnemyOf<TestE1>(1, x + 1000, 0);
        BaseBody* own = SpawnDeployed<TestE1>(1, x);
        enemies.push_back(far);
        BaseBody* in = c.trigger == 0 ? enemies[0] : c.trigger == 1 ? far : own;
        t6->OnBombUnitTrigger(BoxOf(in));
        int hit = 0;
        for (BaseBody* e : enemies) hit += e->health_ < e->initHealth_;
        EXPECT_EQ(hit, c.hit);
        EXPECT_EQ(!t6, c.blows);
        if (t6) engine::World::DestroyImmediate(t6->gameObject());
        for (BaseBody* e : enemies) engine::World::DestroyImmediate(e->gameObject());
        engine::World::DestroyImmediate(own->gameObject());
    }
}

TEST_F(BombVehicle, MeetingNoEnemyItDrivesOnAndNeverStops) {
    T6_4* t6 = Make<T6_4>("T6", 1, -1500);
    Deployed();
    const float x = t6->transform()->position().x;
    Seconds(10);
    EXPECT_NEAR(t6->transform()->position().x - x, 1000, 15);
    EXPECT_TRUE(t6->ifWalking_);
}

}  // namespace
