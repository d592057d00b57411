/*
 * Tests the T3's gun and the T2Missle rocket it fires, from aiming through flight and splash to
 * reuse from the pool. Some tests drive a deployed tank through Aim or Fire and look at the
 * rockets in the air; others take a rocket from the pool themselves and arm it with Init. The
 * fixture supplies the tank, an enemy placed relative to its gun, and the rockets. Sounds and
 * smoke are checked through the heard log, which is cleared once the tank has deployed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/vehicles/T2Missle.h"
#include "game/battle/units/vehicles/Tanks.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "tests/game/battle/units/vehicles/VehiclesFixture.h"

using namespace battle_test;
using engine::Vector3;

namespace {

constexpr float kRad = 3.14159265f / 180;

class MissileTank : public VehiclesFixture {
protected:
    BaseT3* Ready(int dir = 1, float x = 0) {
        engine::SceneObject* o = BaseBodyMaker::inst().CreateUnit("T3", "", 1, dir, {x, 0, 0});
        // Long enough for deployment to finish; clearing the log afterwards leaves just what the
        // shot itself causes.
        Seconds(2.6);
        heard.clear();
        return o->GetComponent<BaseT3>();
    }
    // An enemy of the tank at the offset from its gun.
    TestE1* EnemyFromGun(BaseTank* t, float dx, float dy) {
        const Vector3 g = t->gunTrans->position();
        TestE1* e = SpawnDeployed<TestE1>(-t->direction_, g.x + dx);
        // SpawnDeployed takes only x here, so the height is set afterwards. The offset is in world
        // axes and is not mirrored: a tank facing left needs a negative dx.
        e->transform()->position({g.x + dx, g.y + dy, 0});
        t->attackTarget_(e->transform());
        return e;
    }
    std::vector<T2Missle*> Flying() const {
        std::vector<T2Missle*> out;
        // A rocket that went back to the pool is inactive and must not count as flying.
        for (T2Missle* m : world_->FindObjectsOfType<T2Missle>())
            if (m->gameObject()->activeInHierarchy()) out.push_back(m);
        return out;
    }
    // A rocket from the shipped template at pos, level.
    T2Missle* Rocket(Vector3 pos) {
        if (!rocketTemplate)
            rocketTemplate = engine::Resources::Load<engine::Template>("Prefab/Missle/T2Missle");
        return ObjectPoolManager::createPooled(rocketTemplate, pos, engine::Quaternion::Identity())
            ->GetComponent<T2Missle>();
    }
    std::shared_ptr<const engine::Template> rocketTemplate;
};

}  // namespace

TEST_F(MissileTank, TurretStopsAt25DegreesAndTheRocketFliesAlongIt) {
    BaseT3* t = Ready();
    // This puts the enemy 60 degrees up (300 across, about 520 high), well past the turret's
    // limit, so a rocket aimed at the enemy and one that follows the barrel would differ clearly.
    EnemyFromGun(t, 300, 300 * std::tan(60 * kRad));
    t->Aim();
    Seconds(0.3);
    EXPECT_TRUE(Flying().empty()) << "25 degrees at 60 a second take 0.42 s";
    Seconds(0.2);
    ASSERT_EQ(Flying().size(), 1u);
    EXPECT_NEAR(t->gunTrans->eulerAngles().z, 25, 0.01);
    EXPECT_EQ(Heard("at T3_Fire").size(), 1u);
    EXPECT_EQ(Heard("smoke").size(), 1u);
    T2Missle* m = Flying()[0];
    // Two positions of the same rocket give its speed and heading without relying on where it was
    // launched.
    const Vector3 a = m->transform()->position();
    Seconds(0.1);
    const Vector3 b = m->transform()->position();
    EXPECT_NEAR((b - a).Magnitude(), 168, 1) << "1680 units a second";
    EXPECT_NEAR(std::atan2(b.y - a.y, b.x - a.x) / kRad, 25, 0.1);
}

TEST_F(MissileTank, RecoilsAndReturnsTheGunToItsRestPlace) {
    struct Case {
        const char* name;
        bool templateSetsGun;
        // Both cases use the same template; what differs is whether gunTrans is set before Init.
        // If it is, the rest place is the origin instead of (14, 39).
        Vector3 rest;
    } cases[] = {{"gun found by the tank", false, {14, 39, 0}}, {"gun set by the template", true, {0, 0, 0}}};
    for (const Case& c : cases) {
        BaseT3* t = nullptr;
        if (c.templateSetsGun) {
            // Built by hand so that gunTrans can be assigned before Init runs.
            engine::SceneObject* o = engine::Instantiate(*BaseBodyMaker::inst().GetTemplate("T3"), {0, 0, 0},
                                                         engine::Quaternion::Identity());
            t = o->GetComponent<BaseT3>();
            t->gunTrans = o->transform()->Find("gun");
            t->Init(1, 1, "");
            Seconds(2.6);
        } else {
            t = Ready();
        }
        t->enabled(false);  // this shot only
        EXPECT_EQ(t->gunTrans->localPosition(), c.rest) << c.name << ": facing puts the gun at rest";
        // Both cases start the shot from here, so the recoil is 14 + 10 = 24 in each. In the
        // second case it also shows that the gun returns to its rest place and not to where the
        // shot began.
        t->gunTrans->localPosition({14, 39, 0});
        EnemyFromGun(t, 250, 0);
        t->Fire();
        EXPECT_NEAR(t->gunTrans->localPosition().x, 14 + 10, 0.01)
            << c.name << ": 10 back (the art is mirrored)";
        Seconds(1.1);
        EXPECT_EQ(t->gunTrans->localPosition(), c.rest) << c.name;
        // Moved away again, so that ResetDirection alone has to bring it back.
        t->gunTrans->localPosition({5, 5, 0});
        t->ResetDirection(-1);
        EXPECT_EQ(t->gunTrans->localPosition(), c.rest) << c.name;
        engine::World::DestroyImmediate(t->gameObject());
    }
}

TEST_F(MissileTank, OffScreenTheSplashLandsAtOnceWithoutARocket) {
    BaseT3* t = Ready(1, -1600);
    TestE1* e = EnemyFromGun(t, 280, 0);
    TestE1* near = SpawnDeployed<TestE1>(-1, e->transform()->position().x + 40);
    const float full = e->health_;
    const Vector3 rest = t->gunTrans->localPosition();
    t->Fire();
    EXPECT_TRUE(Flying().empty());
    EXPECT_FLOAT_EQ(e->health_, full - t->attack_ * t->AtkSc1);
    EXPECT_FLOAT_EQ(near->health_, full - t->attack_ * t->AtkSc1) << "within the splash of 60";
    // The whole list is compared, so a burst sound such as Bullet_E3_Exp would fail here too.
    EXPECT_EQ(Heard("at"), std::vector<std::string>{"at T3_Fire"});
    EXPECT_TRUE(Heard("smoke").empty());
    EXPECT_EQ(t->gunTrans->localPosition(), rest) << "no recoil off screen";
}

TEST_F(MissileTank, FiresThroughTerrainAndTheRocketBurstsOnIt) {
    BaseT3* t = Ready();
    engine::SceneObject* wall = world_->CreateObject("Wall");
    wall->layer(LayerMgr::Inst().Layer_Terrain());
    // The wall covers 110 to 130 ahead of the muzzle and y -50 to 150, between the tank and its
    // enemy.
    wall->transform()->position({t->firePos->position().x + 120, 50, 0});
    wall->AddComponent<engine::BoxCollider2D>()->size({20, 200});
    TestE1* e = EnemyFromGun(t, 300, 0);
    const float full = e->health_;
    // Puts the last shot far in the past. With the enemy level with the gun as well, Aim can fire
    // at once, before a frame is stepped.
    t->lastAttackTime_ = -100;
    t->Aim();
    ASSERT_EQ(Flying().size(), 1u) << "no line-of-fire test";
    // The wall is about 120 away, which takes 0.07 s at 1680 a second.
    Seconds(0.3);
    EXPECT_TRUE(Flying().empty());
    EXPECT_EQ(Heard("at Bullet_E3_Exp").size(), 1u);
    EXPECT_EQ(e->health_, full) << "the splash stayed at the wall";
    EXPECT_EQ(t->attackTarget_(), nullptr) << "a rocket on terrain clears its owner's target";
}

TEST_F(MissileTank, AMissingRocketTemplateLogsOnceAndTheDamageStillLands) {
    BaseT3* t = Ready();
    TestE1* e = EnemyFromGun(t, 250, 0);
    const float full = e->health_;
    t->attack_ = 20;
    // Switched only after the tank and the enemy exist, since they are built from the shipped
    // content.
    engine::Resources::SetContentDir((dir_ / "content").string());  // no rocket here
    // Empties the error log, so the count below covers just the two shots.
    TakeErrors();
    t->Fire();
    t->Fire();
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_TRUE(Flying().empty());
    EXPECT_FLOAT_EQ(e->health_, full - 2 * t->attack_ * t->AtkSc1);
    EXPECT_EQ(Heard("at T3_Fire").size(), 2u);
}

TEST_F(MissileTank, RocketBurstsWhereItIsAfterItsFuse) {
    BaseT3* owner = Ready();
    // High above the field, so that nothing but the fuse ends the flight.
    T2Missle* m = Rocket({0, 2000, 0});
    // Direction, attack, splash, most bodies hit, owner.
    m->Init(1, 50, 60, 3, owner);
    Seconds(9.9);
    EXPECT_FALSE(m->isExploded);
    Seconds(0.2);
    EXPECT_TRUE(m->isExploded);
    EXPECT_FALSE(m->gameObject()->activeSelf());
    // Ten seconds at 1680 make 16800; the tolerance is the 0.1 s by which the last step may
    // overrun the fuse.
    EXPECT_NEAR(m->transform()->position().x, 16800, 1680 * 0.1 + 1);
}

// Taken from the pool again, a rocket is armed afresh: nothing of its former flight survives.
TEST_F(MissileTank, ARocketFromThePoolIsArmedAfresh) {
    // The owners face opposite ways, so a leftover owner, enemy layer or direction would show
    // after the second Init.
    BaseT3* first = Ready(1, 0);
    BaseT3* second = Ready(-1, 600);
    T2Missle* m = Rocket({0, 2000, 0});
    m->Init(1, 50, 60, 3, first);
    TestE1* touched = SpawnDeployed<TestE1>(-1, 300);
    // Set by hand in place of a collision. The unit is on the ground at x 300 while the rocket
    // flies at 2000, so the splash cannot explain its damage.
    m->hitOther = touched->gameObject()->GetComponent<engine::Collider2D>();
    engine::Tweens::MoveY(m->transform(), 0, 20);  // a stray tween of the former use
    Seconds(1);
    m->MakeExplosion2();
    EXPECT_LT(touched->health_, touched->initHealth_) << "the touched unit took the hit";
    const float touchedHealth = touched->health_;
    Seconds(0.6);  // back in the pool
    T2Missle* again = Rocket({5000, 2000, 0});
    // An assertion, because the checks below mean nothing on a different rocket.
    ASSERT_EQ(again, m) << "the pool gives the same rocket back";
    again->Init(-1, 70, 60, 2, second);
    EXPECT_FALSE(again->isExploded);
    EXPECT_EQ(again->ownerBaseBody_.get(), second);
    EXPECT_FALSE(again->hitOther);
    EXPECT_EQ(again->enermyLayer_, LayerMgr::Inst().LayerMask_A());
    EXPECT_EQ(again->transform()->localScale().x, -1);
    EXPECT_FALSE(engine::Tweens::IsTweening(again->transform()));
    // The first flight was armed 1 + 0.6 + 9 = 10.6 s ago, so a leftover 10 s fuse would have
    // fired; the second has run 9 s and fires within the next 1.1.
    Seconds(9.0);  // past the first flight's fuse
    EXPECT_FALSE(again->isExploded);
    EXPECT_NEAR(again->transform()->position().y, 2000, 0.01) << "no tween of the former use moves it";
    Seconds(1.1);
    EXPECT_TRUE(again->isExploded);
    EXPECT_EQ(touched->health_, touchedHealth);
}

TEST_F(MissileTank, ARocketWithoutAnOwnerGoesBackAndOneWhoseOwnerDiedHitsUnscaled) {
    T2Missle* lone = Rocket({0, 2000, 0});
    lone->Init(1, 50, 60, 3, nullptr);
    EXPECT_FALSE(lone->gameObject()->activeSelf());
    EXPECT_FALSE(lone->ownerBaseBody_);

    BaseT3* owner = Ready();
    // If the owner's scale still applied, a hit would take 150 instead of 50.
    owner->AtkSc1 = 3;
    T2Missle* m = Rocket({0, 300, 0});
    m->Init(1, 50, 80, 2, owner);
    TestE1* a = SpawnDeployed<TestE1>(-1, 0);
    TestE1* b = SpawnDeployed<TestE1>(-1, 20);
    TestE1* c = SpawnDeployed<TestE1>(-1, 40);
    // Lifted to the rocket's height and 20 apart, all within its splash of 80, so that only the
    // limit of 2 can spare one.
    for (TestE1* u : {a, b, c}) u->transform()->position({u->transform()->position().x, 300, 0});
    owner->SelfDestroy();
    Frames(1);
    m->MakeExplosion2();
    int hit = 0;
    // Which two are struck is left open; just their number and damage are checked.
    for (TestE1* u : {a, b, c}) {
        if (u->health_ < u->initHealth_) {
            ++hit;
            EXPECT_FLOAT_EQ(u->health_, u->initHealth_ - 50) << "attack scale 1 without the owner";
        }
    }
    EXPECT_EQ(hit, 2) << "at most maxHitCnt bodies";
}
