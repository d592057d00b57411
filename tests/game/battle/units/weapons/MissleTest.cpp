/*
 * Checks how missiles fly, explode and deal damage, using a small tween-driven missile built on
 * BaseMissle and the pooled C0_Missle and C3_Missle templates. Targets are units on the opposing
 * layer with a box collider, and damage is read as the drop of health_ below initHealth_. Several
 * tests skip the flight by calling OnTriggerEnter2D or MakeExplosion2 directly, while others step
 * frames until the missile lands. The last two start a second flight on a missile already used and
 * check that the first one no longer has any effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/weapons/BaseMissle.h"
#include "game/battle/units/weapons/C0_Missle.h"
#include "game/battle/units/weapons/C3_Missle.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/data/settings/BaseData.h"
#include "tests/game/battle/units/weapons/WeaponsFixture.h"

using namespace battle_test;

namespace {

// A unit kind missile: flies by tween to its target point and explodes there.
class TestMissle : public BaseMissle {
    SK_COMPONENT(TestMissle, BaseMissle)
public:
    // Stores the attack, range, hit cap, firer and enemy layer before the tween starts, so they
    // are in place whenever the explosion comes. A null owner is accepted and leaves the missile
    // without a firer.
    void Init(engine::Vector3, engine::Vector3 tarPos, int direction, float attack, float damageRange,
              int hitCnt, engine::SceneObject* owner) override {
        BaseMissle::Init({}, tarPos, direction, attack, damageRange, hitCnt, owner);
        direction_ = direction;
        attack_ = attack;
        exploRange_ = damageRange;
        maxHitCnt = hitCnt;
        ownerBaseBody_ = owner ? owner->GetComponent<BaseBody>() : nullptr;
        // The enemy side is fixed to B, which matches the units made by Enemy(), so a firer should
        // be spawned on side 1.
        enermyLayer_ = LayerMgr::Inst().LayerMask_B();
        // Reaching the target point explodes the missile even when it has touched nothing on the
        // way.
        engine::Tweens::Move(transform(), tarPos, 1).SetEase(engine::Ease::Linear).OnComplete([this] {
            MakeExplosion2();
        });
    }
    // Missle() adds the rigid body and the collider itself, so nothing is built here.
    void BuildBody() override {}
};

// Remembers the record each hit came with.
class HitProbe : public TestT1 {
    SK_COMPONENT(HitProbe, TestT1)
public:
    // Notes the call first and then passes it on, so the probe still loses health like a TestT1.
    void BeHit(float power, BeHitInfo* info) override {
        ++hits;
        lastRecord = info;
        TestT1::BeHit(power, info);
    }
    int hits = 0;
    BeHitInfo* lastRecord = nullptr;
};

}  // namespace

SK_REGISTER(TestMissle) {}
SK_REGISTER(HitProbe) {}

namespace {

using engine::Quaternion;
using engine::Vector3;

class Missles : public WeaponsFixture {
protected:
    // A unit of the opposing side with a 20 × 20 box on its layer, tagged as its kind is.
    template <typename T>
    T* Enemy(float x, float y = 0, const std::string& tag = BaseData::GROUND_TAG) {
        T* u = Spawn<T>(-1, x);
        u->transform()->position({x, y, 0});
        u->gameObject()->layer(LayerMgr::Inst().Layer_B());
        u->gameObject()->tag(tag);
        u->gameObject()->template AddComponent<engine::BoxCollider2D>()->size({20, 20});
        return u;
    }
    // With gravity off, only the tween moves the missile, and the trigger collider reports
    // contacts through OnTriggerEnter2D without pushing anything. The missile component is added
    // last, when the body and collider are already there.
    TestMissle* Missle(Vector3 at) {
        engine::SceneObject* o = world_->CreateObject("missle");
        o->transform()->position(at);
        auto* body = o->AddComponent<engine::RigidBody2D>();
        body->gravityScale(0);
        o->AddComponent<engine::CircleCollider2D>()->isTrigger(true);
        return o->AddComponent<TestMissle>();
    }
    // Each template is loaded once and kept, so repeated requests hand the pool the same template
    // and can get an idle instance back. The test of stale flights depends on that.
    engine::SceneObject* Pooled(const std::string& path, Vector3 at) {
        auto& t = templates_[path];
        if (!t) t = engine::Resources::Load<engine::Template>(path);
        return ObjectPoolManager::createPooled(t, at, Quaternion::Identity());
    }
    // Gives the collider to pass to OnTriggerEnter2D, so a contact can be staged without moving
    // anything.
    static engine::Collider2D* BoxOf(BaseBody* u) { return u->GetComponent<engine::Collider2D>(); }
    std::map<std::string, std::shared_ptr<const engine::Template>> templates_;
};

TEST_F(Missles, TerrainContactExplodesAndTheFirerDropsItsTarget) {
    TestT2* owner = Spawn<TestT2>(1, 0);
    TestT1* target = Enemy<TestT1>(400);
    owner->attackTarget_(target->transform());
    TestMissle* m = Missle({300, 2, 0});
    // The target point lies below the ground, so the missile meets terrain on its way down. Ten
    // frames are a third of a second, well before the tween would end.
    m->Init({}, {300, -40, 0}, 1, 30, 50, 3, owner->gameObject());
    Frames(10);
    EXPECT_TRUE(m->isExploded);
    EXPECT_FALSE(m->gameObject()->activeSelf());
    // The firer lets go of its target although the explosion did not hurt it.
    EXPECT_EQ(owner->attackTarget_(), nullptr);
    EXPECT_EQ(target->health_, target->initHealth_);  // 100 away: outside the splash
}

TEST_F(Missles, ASplashHitsAtMostMaxHitCntInQueryOrder) {
    TestT2* owner = Spawn<TestT2>(1, 0);  // AtkSc1 1, AtkSc2 1.5
    TestE1* far = Enemy<TestE1>(390);
    TestT1* nearest = Enemy<TestT1>(310);
    TestE1* middle = Enemy<TestE1>(350);
    TestMissle* m = Missle({300, 10, 0});
    m->Init({}, {300, 10, 0}, 1, 30, 200, 2, owner->gameObject());
    // Called directly, so the missile explodes where it was placed. The units stand 10, 50 and 90
    // away along x, all within the range of 200, so only the cap of 2 spares one of them. They
    // were spawned in a different order from their distance.
    m->MakeExplosion2();
    // The firer's scale depends on the kind of unit hit: the T1 takes 30 x 1.5 = 45 and the E1
    // takes 30 x 1 = 30.
    EXPECT_FLOAT_EQ(nearest->health_, nearest->initHealth_ - 45);
    EXPECT_FLOAT_EQ(middle->health_, middle->initHealth_ - 30);
    EXPECT_FLOAT_EQ(far->health_, far->initHealth_);
    EXPECT_FALSE(owner->GetBeHitInfo()->isKill);
}

TEST_F(Missles, TheTouchedUnitIsHitOnceEvenOutsideTheSplash) {
    struct Case {
        const char* name;
        bool firerGone;
        float damage;
    } cases[] = {{"the firer's scale and record", false, 60}, {"firer gone: scale 1, no record", true, 40}};
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 10000;  // each case far from the last
        TestT2* owner = Spawn<TestT2>(1, x);
        HitProbe* touched = Enemy<HitProbe>(x + 600);
        TestE1* bystander = Enemy<TestE1>(x + 560);
        TestMissle* m = Missle({x + 500, 10, 0});
        // A range of 10 reaches neither unit: the touched one stands 100 away and the bystander
        // 60. Damage can therefore come only from the contact itself, 40 x 1.5 = 60 with the
        // firer's scale and 40 x 1 without it.
        m->Init({}, {x + 500, 10, 0}, 1, 40, 10, 3, owner->gameObject());
        // The firer goes after Init, so the missile has to cope with losing an owner it was given.
        if (c.firerGone) engine::World::Destroy(owner->gameObject());
        m->OnTriggerEnter2D(BoxOf(touched));
        m->OnTriggerEnter2D(BoxOf(touched));  // a second contact does nothing
        // A further explosion must not hit again either, which the hit count of 1 confirms.
        m->MakeExplosion2();
        EXPECT_EQ(touched->hits, 1);
        EXPECT_FLOAT_EQ(touched->health_, touched->initHealth_ - c.damage);
        // The conditional asks the owner for its record only in the case where the owner was not
        // destroyed.
        EXPECT_EQ(touched->lastRecord, c.firerGone ? nullptr : owner->GetBeHitInfo());
        EXPECT_FLOAT_EQ(bystander->health_, bystander->initHealth_);
        EXPECT_FALSE(m->gameObject()->activeSelf());
        Frames(1);
    }
}

TEST_F(Missles, OtherContactsAreIgnored) {
    TestT2* owner = Spawn<TestT2>(1, 0);
    TestT1* friendly = Spawn<TestT1>(1, 300);
    // The friend stands right at the missile and well inside its range of 100, so only its side
    // keeps the missile from going off.
    friendly->gameObject()->layer(LayerMgr::Inst().Layer_A());
    friendly->gameObject()->AddComponent<engine::BoxCollider2D>()->size({20, 20});
    TestMissle* m = Missle({300, 10, 0});
    m->Init({}, {900, 10, 0}, 1, 40, 100, 3, owner->gameObject());
    m->OnTriggerEnter2D(BoxOf(friendly));
    EXPECT_FALSE(m->isExploded);
    EXPECT_TRUE(m->gameObject()->activeSelf());
}

TEST_F(Missles, TheMainTowerMissleHitsItsTargetWhenItLands) {
    struct Case {
        const char* name;
        bool ownerGone, targetGone;
        float damage;
    } cases[] = {
        {"both there", false, false, 60}, {"owner gone", true, false, 0}, {"target gone", false, true, 0}};
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 10000;
        TestC0* tower = Spawn<TestC0>(1, x);
        TestT1* target = Enemy<TestT1>(x - 800, 0);
        // Stands on the same spot as the target. Its full health at the end shows that the damage
        // goes to the unit named in Init, not to whatever is at the landing point.
        TestE1* other = Enemy<TestE1>(x - 800, 0);
        engine::SceneObject* o = Pooled("Prefab/Missle/C0_Missle", {x, 0, 0});
        ASSERT_NE(o, nullptr);
        auto* m = o->GetComponent<C0_Missle>();
        m->Init(-1, {x - 800, 0, 0}, tower, target->transform());
        EXPECT_EQ(o->transform()->localScale().x, -1);
        EXPECT_FLOAT_EQ(m->_attackPower, tower->attack_);
        // The attack power was already set by Init, yet a missile whose tower has gone lands
        // without doing damage.
        if (c.ownerGone) engine::World::Destroy(tower->gameObject());
        if (c.targetGone) engine::World::Destroy(target->gameObject());
        // 800 units in 0.5 s take 15 frames, so at 14 the missile is still flying. The two frames
        // after that cover the landing and the wait.
        Frames(14);  // 0.5 s of flight, then the hit's zero wait
        EXPECT_TRUE(o->activeSelf());
        Frames(2);
        EXPECT_FALSE(o->activeSelf());
        EXPECT_TRUE(ObjectPoolManager::registered()->IsIdle(o));
        // A destroyed target has no health to read, so that case checks only the missile's return
        // to the pool and the other unit.
        if (!c.targetGone) {
            EXPECT_FLOAT_EQ(target->health_, target->initHealth_ - c.damage);
        }
        EXPECT_FLOAT_EQ(other->health_, other->initHealth_);
    }
}

TEST_F(Missles, TheAntiAirMissleHitsOnlyAircraft) {
    struct Case {
        const char* name;
        int cap;
        bool ownerGone;
        int aircraftHit;
    } cases[] = {{"every aircraft in the circle", 5, false, 2},
                 {"capped", 1, false, 1},
                 {"owner gone: shown, no damage", 5, true, 0}};
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 10000;
        TestC4* fort = Spawn<TestC4>(1, x);  // AtkSc3 0.8
        // The circle covers the planes at 20 and 60 and also the soldier at 100, so the soldier
        // stays unhurt because of its kind, not its distance.
        fort->damageRange = 150;
        fort->DmgEffCnt = c.cap;
        fort->enermyLayerMask_ = LayerMgr::Inst().LayerMask_B();
        // The soldier lies farthest: a ground unit nearer would use up a capped query.
        TestE1* soldier = Enemy<TestE1>(x + 1100, 300);
        TestF1* plane1 = Enemy<TestF1>(x + 1020, 300, BaseData::SKY_TAG);
        TestF1* plane2 = Enemy<TestF1>(x + 1060, 300, BaseData::SKY_TAG);
        engine::SceneObject* o = Pooled("Prefab/Missle/C3_Missle", {x + 1000, 300, 0});
        auto* m = o->GetComponent<C3_Missle>();
        // No frame runs before the contacts below are staged, so the missile is still at its start
        // when it explodes and the distances above hold.
        m->Init(1, {x + 3000, 300, 0}, fort);
        ASSERT_NE(m->trail, nullptr);
        if (c.ownerGone) engine::World::Destroy(fort->gameObject());
        m->OnTriggerEnter2D(BoxOf(soldier));  // a ground unit never sets it off
        EXPECT_FALSE(m->isExploded);
        m->OnTriggerEnter2D(BoxOf(plane1));
        EXPECT_TRUE(m->isExploded);
        EXPECT_FALSE(o->activeSelf());
        EXPECT_FLOAT_EQ(soldier->health_, soldier->initHealth_);
        const float damage = 0.8f * fort->attack_;
        int hit = 0;
        // Only the number of planes hit is counted, so with a cap of 1 it does not matter which of
        // the two was chosen.
        for (TestF1* p : {plane1, plane2}) hit += p->health_ == p->initHealth_ - damage ? 1 : 0;
        EXPECT_EQ(hit, c.aircraftHit);
        // The object is hidden at once, but its return to the pool is checked only after these
        // frames.
        Frames(16);
        EXPECT_TRUE(ObjectPoolManager::registered()->IsIdle(o));
    }
}

// A pooled missile used again must not be moved or set off by the flight of its earlier use.
TEST_F(Missles, AStaleFlightNeverReachesTheNextUse) {
    TestC4* fort = Spawn<TestC4>(1, 0);
    fort->damageRange = 50;
    fort->DmgEffCnt = 3;
    fort->enermyLayerMask_ = LayerMgr::Inst().LayerMask_B();
    struct Case {
        const char* name;
        bool viaPool;
    } cases[] = {{"initialised again in flight", false}, {"exploded, pooled and taken again", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject* o = Pooled("Prefab/Missle/C3_Missle", {0, 1000, 0});
        auto* m = o->GetComponent<C3_Missle>();
        m->Init(1, {1500, 1000, 0}, fort);  // 1 s to the right
        Frames(3);
        if (c.viaPool) {
            m->MakeExplosion();
            Frames(20);
            ASSERT_TRUE(ObjectPoolManager::registered()->IsIdle(o));
            // It must be the very same object, or this case would only test a missile that has
            // never flown.
            ASSERT_EQ(Pooled("Prefab/Missle/C3_Missle", {0, 1000, 0}), o);
        } else {
            // Three frames at 1500 units a second have carried it 150 to the right. Putting it
            // back makes the second flight purely vertical, so any sideways drift must come from
            // the first.
            o->transform()->position({0, 1000, 0});
        }
        m->Init(1, {0, 4000, 0}, fort);  // 2 s straight up
        // The first flight would have ended by now, 30 frames after its own start. An unexploded
        // missile still at x 0 shows that neither its movement nor its ending came through.
        Frames(40);
        EXPECT_FALSE(m->isExploded);
        EXPECT_NEAR(o->transform()->position().x, 0, 0.01);
        // 65 frames in all, just past the 60 that the second flight needs.
        Frames(25);
        EXPECT_TRUE(m->isExploded);
        // Lets the explosion run its course before the next case asks the pool for a missile.
        Frames(20);
    }
}

TEST_F(Missles, AMainTowerMissleInitialisedAgainForgetsItsFirstFlight) {
    TestC0* tower = Spawn<TestC0>(1, 0);
    TestT1* target = Enemy<TestT1>(3200, 0);
    engine::SceneObject* o = Pooled("Prefab/Missle/C0_Missle", {0, 0, 0});
    auto* m = o->GetComponent<C0_Missle>();
    m->Init(1, {1600, 0, 0}, tower, target->transform());  // 1 s
    Frames(3);
    o->transform()->position({0, 0, 0});
    m->Init(1, {3200, 0, 0}, tower, target->transform());  // 2 s
    // 43 frames since the first Init, past the 30 of that flight, so a leftover landing would
    // already have hurt the target or hidden the missile. The second flight lands 60 frames after
    // its own start.
    Frames(40);
    EXPECT_FLOAT_EQ(target->health_, target->initHealth_);
    EXPECT_TRUE(o->activeSelf());
    Frames(25);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_LT(target->health_, target->initHealth_);
}

}  // namespace
