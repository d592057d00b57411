/*
 * Follows a plane that cruises, dives at its target and destroys itself in the blast. The first
 * test lets frames run and checks the timing of the whole attack; the others call HitSomething,
 * ChargeTarget and MakeExplo directly to check one decision at a time. Where the plane may blow up
 * it is held in an engine::Ref, which turns null once the object is gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/time/Time.h"
#include "game/battle/units/aircraft/F3.h"
#include "game/battle/units/towers/C1.h"
#include "tests/game/battle/support/SuicideFixture.h"

using namespace battle_test;

namespace {

class DivePlane : public SuicideFixture {};

TEST_F(DivePlane, DivesOntoACampTowerAndBlowsUp) {
    // The tower cannot fire at the air. The blast is 300 x2 on a building.
    engine::Ref<F3> f3(Make<F3>("F3", 1, -800));
    C1* tower = Make<C1>("C1", -1, 0);
    ASSERT_TRUE(f3 && tower);
    EXPECT_FLOAT_EQ(f3->transform()->position().y, 320);
    const float towerHp = tower->health_;
    double diveAt = -1;
    for (int i = 0; i < 200 && f3; ++i) {
        Seconds(0.1);
        // The plane can vanish during the step above, so it is tested again before its flag is
        // read.
        if (diveAt < 0 && f3 && f3->_ifCharge) diveAt = engine::Time::time();
    }
    ASSERT_FALSE(f3) << "it never blew up";
    EXPECT_FLOAT_EQ(tower->health_, towerHp - 600);
    EXPECT_EQ(Heard("boom").size(), 1u);
    EXPECT_EQ(Heard("burst F").size(), 1u);

    // It cruises from the end of its deploy (0.5 s + 1 s) at 140 u/s until the tower is within its
    // 300 (searches every 1 to 5 frames), then dives straight at the tower's foot at 800 u/s.
    const double frame = 0.1;
    // 500 units at 140 a second take about 3.57 s, so the dive must begin between about 4.97 and
    // 5.67 s.
    const double cruise = (800 - 300) / 140.0;
    EXPECT_GE(diveAt, 1.5 + cruise - frame);
    EXPECT_LE(diveAt, 1.5 + cruise + 6 * frame);
    // The slanted path is about 439 units long, or 0.55 s at 800 a second.
    const double dive = std::hypot(300.0, 320.0) / 800;
    EXPECT_LE(engine::Time::time() - diveAt, dive + 2 * frame);
}

TEST_F(DivePlane, WhatSetsItOff) {
    struct Case {
        const char* what;
        int kind;  // 0 enemy soldier, 1 enemy vehicle, 2 enemy aircraft, 3 own soldier, 4 terrain
        bool blows;
    };
    const Case cases[] = {
        {"an enemy soldier: dives through", 0, false},
        {"an enemy vehicle: dives through", 1, false},
        {"an enemy aircraft", 2, true},
        {"an own-side unit", 3, false},
        {"the terrain", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Ref<F3> f3(Make<F3>("F3", 1, 0));
        Deployed();
        engine::SceneObject* other = nullptr;
        // Units stand at 2000, far from the plane at 0, so the contact comes from the direct
        // HitSomething call and not from flight.
        if (c.kind == 0) other = EnemyOf<TestE1>(1, 2000, 0)->gameObject();
        if (c.kind == 1) other = EnemyOf<TestT1>(1, 2000, 0)->gameObject();
        if (c.kind == 2) other = EnemyOf<TestF1>(1, 2000, 0)->gameObject();
        if (c.kind == 3) other = SpawnDeployed<TestE1>(1, 2000)->gameObject();
        if (c.kind == 4) {
            other = world_->CreateObject("rock");
            // The object carries no unit; its layer is what marks it as terrain.
            other->layer(LayerMgr::Inst().Layer_Terrain());
        }
        f3->HitSomething(other);
        EXPECT_EQ(!f3, c.blows);
        // A plane that blew up is already destroyed, so just a survivor is removed here.
        if (f3) engine::World::DestroyImmediate(f3->gameObject());
        engine::World::DestroyImmediate(other);
    }
}

TEST_F(DivePlane, DropsATargetFacingItsOwnWayAndCapsItsBlast) {
    F3* f3 = Make<F3>("F3", 1, 0);
    Deployed();
    TestE1* runner = EnemyOf<TestE1>(1, 200, 0);
    runner->direction_ = 1;  // turned round, heading the plane's way
    f3->attackTarget_(runner->transform());
    f3->ChargeTarget();
    EXPECT_FALSE(f3->_ifCharge);
    EXPECT_EQ(f3->attackTarget_(), nullptr);

    std::vector<TestE1*> crowd;
    // Ten soldiers from x 0 to 90 at the plane's height, two more than may be hit, so a blast
    // without the cap would show.
    for (int i = 0; i < 10; ++i) crowd.push_back(EnemyOf<TestE1>(1, 10.0f * i, 320));
    f3->MakeExplo();
    int hit = 0;
    for (TestE1* e : crowd) hit += e->health_ < e->initHealth_;
    EXPECT_EQ(hit, 8) << "at most its DmgEffCnt";
}

}  // namespace
