/*
 * Launches the soldiers' missiles from the pool and checks their paths, flight times, looks and
 * explosions. SetUp provides a deployed but disabled owner, and Launch takes a missile from the
 * pool and starts it through Init. Flights are then either run to their end or cut short by
 * calling the trigger handler by hand. Most launches happen around a height of 1000, far from the
 * ground and the units, so that only the intended event ends a flight.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/soldiers/E1.h"
#include "game/battle/units/soldiers/SoldierMissles.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "tests/game/battle/units/soldiers/SoldierFixture.h"

using namespace soldiers_test;

namespace {

class MissleTest : public SoldierFixture {
protected:
    void SetUp() override {
        SoldierFixture::SetUp();
        owner = Make<E1>("E1", 1, 0);
        Frames(46);
        // The owner only has to exist as the shooter; disabled, it does not walk or fire by itself
        // during the flights.
        owner->enabled(false);
    }
    template <typename M>
    M* Launch(const std::string& path, engine::Vector3 from, engine::Vector3 to, engine::SceneObject* by) {
        auto t = engine::Resources::Load<engine::Template>(path);
        // An ASSERT would not compile here, as it returns without a value. A failed load is
        // therefore reported and the function runs on.
        EXPECT_TRUE(t) << path;
        engine::SceneObject* o = ObjectPoolManager::createPooled(t, from, engine::Quaternion::Identity());
        M* m = o->GetComponent<M>();
        // The 50 is the damage that the last test expects, scaled by the owner's AtkSc1. Init may
        // already send the missile back, so the caller can receive an inactive one.
        m->Init(from, to, 1, 50, 60, 3, by);
        return m;
    }
    // Seconds from now until the missile explodes, at most 5 s.
    double FlightTime(BaseMissle* m) {
        const double start = engine::Time::time();
        // 150 frames are the 5 s limit. A missile that never explodes gives about 5 s, which fails
        // the comparison with the expected time.
        FramesUntil(150, [&] { return m->isExploded; });
        return engine::Time::time() - start;
    }
    E1* owner = nullptr;
};

TEST_F(MissleTest, ControlPointsOfTheTwoPaths) {
    struct Case {
        engine::Vector3 from, to, e2, e3;
    } cases[] = {
        {{0, 0, 0}, {600, 120, 0}, {250, 70, 0}, {350, 500, 0}},     // rising: towards the lower end
        {{0, 120, 0}, {600, 0, 0}, {350, 70, 0}, {350, 620, 0}},     // falling
        {{0, 0, 0}, {600, 0, 0}, {350, 0, 0}, {350, 500, 0}},        // level: to the right
        {{0, 0, 0}, {-600, 120, 0}, {-250, 70, 0}, {-350, 500, 0}},  // rising to the left
    };
    for (const Case& c : cases) {
        // E2's point lies 50 off the middle, towards the lower end: over 600 units x is 250 when
        // rising and 350 when falling.
        const engine::Vector3 e2 = E2Missle::ControlPoint(c.from, c.to);
        // E3's point lies 50 past the middle in the direction of flight and 500 above the start,
        // so a start at 120 gives 620.
        const engine::Vector3 e3 = E3Missle::ControlPoint(c.from, c.to);
        EXPECT_NEAR(e2.x, c.e2.x, 1e-3) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(e2.y, c.e2.y, 1e-3) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(e3.x, c.e3.x, 1e-3) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(e3.y, c.e3.y, 1e-3) << c.to.x << "," << c.to.y;
    }
}

TEST_F(MissleTest, FlightTimesEndInTheExplosion) {
    // High in the air, so no terrain ends a flight early.
    const engine::Vector3 from{0, 1000, 0};
    // E2 and J2 are timed by the straight distance: about 612 units at 1150 a second take 0.53 s.
    // E3 is timed by the two legs over its control point, about 610 + 559 units at 1050 a second,
    // or 1.11 s.
    struct Case {
        const char* path;
        engine::Vector3 to;
        double seconds;
    } cases[] = {
        {"Prefab/Missle/E2Missle", {600, 1120, 0}, std::sqrt(600.0 * 600 + 120 * 120) / 1150},
        {"Prefab/Missle/J2Missle", {600, 1120, 0}, std::sqrt(600.0 * 600 + 120 * 120) / 1400},
        {"Prefab/Missle/E3Missle", {600, 1000, 0}, (std::hypot(350.0, 500) + std::hypot(250.0, 500)) / 1050},
    };
    for (const Case& c : cases) {
        BaseMissle* m = Launch<BaseMissle>(c.path, from, c.to, owner->gameObject());
        const double t = FlightTime(m);
        // The explosion is only noticed on whole frames, hence a tolerance of one and a half.
        EXPECT_NEAR(t, c.seconds, 1.5 / 30) << c.path;
        EXPECT_FALSE(m->gameObject()->activeSelf()) << c.path;
    }
}

TEST_F(MissleTest, ScalesAndTheBriefHiddenSprite) {
    E2Missle* e2 =
        Launch<E2Missle>("Prefab/Missle/E2Missle", {0, 1000, 0}, {600, 1000, 0}, owner->gameObject());
    J2Missle* j2 =
        Launch<J2Missle>("Prefab/Missle/J2Missle", {0, 1000, 0}, {600, 1000, 0}, owner->gameObject());
    EXPECT_EQ(e2->transform()->localScale().x, 1);
    EXPECT_EQ(j2->transform()->localScale().x, -1);
    EXPECT_EQ(e2->enermyLayer_, LayerMgr::Inst().LayerMask_B());
    EXPECT_FALSE(e2->spriteRender->enabled());
    EXPECT_FALSE(j2->spriteRender->enabled());
    // Three frames are 0.1 s, just past the time the sprite stays hidden.
    Frames(3);  // 0.08 s
    EXPECT_TRUE(e2->spriteRender->enabled());
    EXPECT_TRUE(j2->spriteRender->enabled());
}

TEST_F(MissleTest, NoseFollowsTheFlightAndTurnsLevelWithoutXChange) {
    E2Missle* m =
        Launch<E2Missle>("Prefab/Missle/E2Missle", {0, 1000, 0}, {600, 1000, 0}, owner->gameObject());
    // Without its tween the missile stays put, so prevVec alone decides where the nose points.
    engine::Tweens::Kill(m->gameObject(), false);
    const engine::Vector3 pos = m->transform()->position();
    m->prevVec = pos - engine::Vector3{10, 10, 0};
    Frames(1);
    EXPECT_NEAR(m->transform()->eulerAngles().z, 45, 1e-3);
    // A purely vertical step must give 0, not 90 degrees.
    m->prevVec = pos - engine::Vector3{0, 10, 0};
    Frames(1);
    EXPECT_NEAR(m->transform()->eulerAngles().z, 0, 1e-3);
}

TEST_F(MissleTest, AnOwnerWithoutAUnitSendsTheMissileBack) {
    engine::SceneObject* nobody = world_->CreateObject("nobody");
    for (const char* path : {"Prefab/Missle/E2Missle", "Prefab/Missle/E3Missle", "Prefab/Missle/J2Missle"}) {
        BaseMissle* m = Launch<BaseMissle>(path, {0, 1000, 0}, {600, 1000, 0}, nobody);
        // No frame has run since the launch, so Init itself must have returned the missile. A
        // tween left running would go on moving the pooled object.
        EXPECT_FALSE(m->gameObject()->activeSelf()) << path;
        EXPECT_FALSE(engine::Tweens::IsTweening(m->gameObject())) << path;
    }
}

TEST_F(MissleTest, TouchingExplodesOnceAndE3PassesAircraft) {
    E1* plane = Make<E1>("E1", -1, 300);
    E1* foe = Make<E1>("E1", -1, 300);
    Frames(46);
    foe->enabled(false);
    plane->gameObject()->tag(BaseData::SKY_TAG);  // what aircraft carry
    engine::Collider2D* planeCollider = plane->GetComponent<engine::Collider2D>();
    engine::Collider2D* foeCollider = foe->GetComponent<engine::Collider2D>();
    engine::Collider2D* terrain = nullptr;
    for (engine::Collider2D* c : world_->FindObjectsOfType<engine::Collider2D>())
        if (c->gameObject()->name() == "Terrain") terrain = c;
    ASSERT_NE(terrain, nullptr);

    E3Missle* e3 =
        Launch<E3Missle>("Prefab/Missle/E3Missle", {0, 1000, 0}, {600, 1000, 0}, owner->gameObject());
    // The handler is called directly, as the plane is nowhere near the flight. The E2 below
    // explodes on the same collider, so passing aircraft is E3's own rule.
    e3->OnTriggerEnter2D(planeCollider);
    EXPECT_FALSE(e3->isExploded);
    E2Missle* e2 =
        Launch<E2Missle>("Prefab/Missle/E2Missle", {0, 1000, 0}, {600, 1000, 0}, owner->gameObject());
    e2->OnTriggerEnter2D(planeCollider);
    EXPECT_TRUE(e2->isExploded);

    // An enemy and a hill in the same frame: one explosion, one hit (far from both, so only the
    // touched unit is hit).
    const float full = foe->health_;
    E2Missle* m =
        Launch<E2Missle>("Prefab/Missle/E2Missle", {0, 1000, 0}, {600, 1000, 0}, owner->gameObject());
    m->OnTriggerEnter2D(foeCollider);
    m->OnTriggerEnter2D(terrain);
    // A second explosion would show as more than one hit's damage.
    EXPECT_FLOAT_EQ(full - foe->health_, 50 * owner->AtkSc1);
}

}  // namespace
