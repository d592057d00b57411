#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Animator.h"
#include "engine/scene/Ref.h"
#include "engine/time/Time.h"
#include "game/battle/units/soldiers/J3.h"
#include "game/battle/units/towers/C1.h"
#include "tests/game/battle/support/SuicideFixture.h"

using namespace battle_test;

namespace {

class BombSoldier : public SuicideFixture {
protected:
    static std::string StateOf(BaseBody* u) {
        engine::Animator* a = u->gameObject()->GetComponentInChildren<engine::Animator>(true);
        return a ? a->currentState() : std::string();
    }
};

TEST_F(BombSoldier, WalksIntoACampTowerAndBlowsItselfUpOnIt) {
    // The tower fires at it from 400 on at 20 a second; 430 units at 120 u/s cost it about 80 of
    // its 200. The blast takes the bomb's own 200 off the building: no x1.5 for buildings.
    engine::Ref<J3> j3(Make<J3>("J3", 1, -500));
    C1* tower = Make<C1>("C1", -1, 0);
    ASSERT_TRUE(j3 && tower);
    const float towerHp = tower->health_;
    double blastAt = -1;
    for (int i = 0; i < 200 && blastAt < 0; ++i) {
        Seconds(0.1);
        if (!j3->gameObject()->activeSelf()) blastAt = engine::Time::time();
    }
    ASSERT_GT(blastAt, 0) << "it never went off";
    EXPECT_FLOAT_EQ(tower->health_, towerHp - 200);
    EXPECT_EQ(Heard("boom").size(), 1u);
    ASSERT_FALSE(killed.empty());
    EXPECT_EQ(killed.back(), j3.get());

    // It walks from the end of its deploy (0.5 s + 1 s) until its trigger's front (26 ahead) meets
    // the tower's side (45 from its centre): 429 units, one 12-unit step late at most, and the
    // contact reported up to two frames after the step.
    const double walkFrom = 1.5, distance = 500 - 26 - 45, speed = 120, frame = 0.1;
    EXPECT_GE(blastAt, walkFrom + (distance - speed * frame) / speed);
    EXPECT_LE(blastAt, walkFrom + distance / speed + 3 * frame);
}

TEST_F(BombSoldier, ItsBlastHitsWhatTheTableSays) {
    // What enters the trigger, what stands around it, and who loses what.
    struct Case {
        const char* what;
        int trigger;  // 0: an enemy unit, 1: an own-side unit, 2: the terrain
        int enemySoldiers, enemyVehicles;
        int hit;       // enemies that lose exactly the bomb's 200
        bool goesOff;  // the soldier is gone
    };
    const Case cases[] = {
        {"an enemy soldier and a vehicle: both lose 200, unscaled", 0, 1, 1, 2, true},
        {"twelve enemies in range: the buffer of ten caps it", 0, 12, 0, 10, true},
        {"an own-side unit enters: nothing", 1, 2, 0, 0, false},
        {"the terrain enters: nothing", 2, 2, 0, 0, false},
    };
    engine::SceneObject* rockObj = world_->CreateObject("rock");
    rockObj->layer(LayerMgr::Inst().Layer_Terrain());
    engine::Collider2D* rock = rockObj->AddComponent<engine::BoxCollider2D>();
    rockObj->transform()->position({0, -500, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Ref<J3> j3(Make<J3>("J3", 1, 0));
        Deployed();
        std::vector<BaseBody*> enemies;
        for (int i = 0; i < c.enemySoldiers; ++i) enemies.push_back(EnemyOf<TestE1>(1, 10.0f * i, 0));
        for (int i = 0; i < c.enemyVehicles; ++i) enemies.push_back(EnemyOf<TestT1>(1, 60, 0));
        for (BaseBody* e : enemies) e->health_ = e->initHealth_ = 1000;  // none dies of it
        BaseBody* friendUnit = SpawnDeployed<TestE1>(1, 5);
        engine::Collider2D* in = c.trigger == 0   ? BoxOf(enemies[0])
                                 : c.trigger == 1 ? BoxOf(friendUnit)
                                                  : rock;
        j3->OnBombUnitTrigger(in);
        int hit = 0;
        for (BaseBody* e : enemies)
            if (e->health_ < e->initHealth_) {
                ++hit;
                EXPECT_FLOAT_EQ(e->initHealth_ - e->health_, 200);
            }
        EXPECT_EQ(hit, c.hit);
        EXPECT_FLOAT_EQ(friendUnit->health_, friendUnit->initHealth_);
        EXPECT_EQ(!j3->gameObject()->activeSelf(), c.goesOff);
        for (BaseBody* e : enemies) engine::World::DestroyImmediate(e->gameObject());
        engine::World::DestroyImmediate(friendUnit->gameObject());
        engine::World::DestroyImmediate(j3->gameObject());
    }
}

TEST_F(BombSoldier, GoesOffWhileStillDeploying) {
    engine::Ref<J3> j3(Make<J3>("J3", 1, 0));
    Seconds(0.8);  // the mask is set, the deploy time runs
    ASSERT_TRUE(j3->isDeploying_);
    // A soldier walking in (a body that moves: the standing bomber's may sleep).
    TestE1* enemy = EnemyOf<TestE1>(1, 30, 0);
    enemy->gameObject()->AddComponent<engine::RigidBody2D>()->gravityScale(0);
    enemy->health_ = enemy->initHealth_ = 1000;
    Seconds(0.2);
    EXPECT_FALSE(j3->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(enemy->health_, enemy->initHealth_ - 200);
}

TEST_F(BombSoldier, ShotDeadItBurstsButHurtsNobody) {
    engine::Ref<J3> j3(Make<J3>("J3", 1, 0));
    Deployed();
    TestE1* enemy = EnemyOf<TestE1>(1, 30, 0);
    heard.clear();
    j3->BeHit(1000, nullptr);
    EXPECT_FALSE(j3->gameObject()->activeSelf());
    EXPECT_EQ(Heard("boom").size(), 1u);
    EXPECT_EQ(Heard("burst E").size(), 1u);
    EXPECT_FLOAT_EQ(enemy->health_, enemy->initHealth_);
}

TEST_F(BombSoldier, StartWalkWhileForceStoppedShowsNothingAndWaitsForTheRelease) {
    J3* j3 = Make<J3>("J3", 1, 0);
    Deployed();
    j3->ForceStop(true);
    EXPECT_EQ(StateOf(j3), "Stand");
    j3->ifWalking_ = false;
    j3->StartWalk();
    EXPECT_TRUE(j3->ifWalking_);
    EXPECT_EQ(StateOf(j3), "Stand");
    const float x = j3->transform()->position().x;
    Seconds(0.5);
    EXPECT_FLOAT_EQ(j3->transform()->position().x, x);
    j3->ForceStop(false);
    EXPECT_EQ(StateOf(j3), "Run");
    Seconds(0.5);
    EXPECT_GT(j3->transform()->position().x, x + 50);
}

}  // namespace
