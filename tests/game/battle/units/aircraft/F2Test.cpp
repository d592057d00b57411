/*
 * Checks a bomber's shot from trigger to splash: which targets it keeps, when a missile flies and
 * when damage lands at once, the missile's curve, and its reuse through the object pool. The
 * bomber is deployed and then disabled, so shots come from FireAt or from a missile armed by hand
 * with Init. Results are read from unit health, the events returned by Heard and the active
 * missile objects. Tests that loop over cases destroy their units after each pass, so none is left
 * to be hit in the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/aircraft/BaseF2.h"
#include "game/battle/units/aircraft/F2Missle.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "tests/game/battle/units/aircraft/AircraftFixture.h"

using namespace battle_test;
using engine::Vector3;

namespace {

class F2Test : public AircraftFixture {
protected:
    // A deployed bomber held at x; facing right its muzzle is at x + 14, 16 below its body.
    BaseF2* Bomber(int dir = 1, float x = 0) {
        BaseF2* f = Make<BaseF2>("F2", dir, x);
        Deployed();
        // Disabled before the position is set, so its own updates do not move it off x or fire
        // between the calls of a test.
        f->enabled(false);
        Vector3 p = f->transform()->position();
        p.x = x;
        f->transform()->position(p);
        // Drops the events of the deployment, so that a test counts from zero after each call.
        heard.clear();
        return f;
    }
    // Fires at the target now, however recently it fired.
    static void FireAt(BaseF2* f, BaseBody* target) {
        f->attackTarget_(target->transform());
        f->lastAttackTime_ = -100;
        f->Fire();
    }
    // Takes a missile from the pool unarmed; the caller must still call Init. Gives null if the
    // pool yields no object.
    F2Missle* Missle(Vector3 at) {
        if (!missleTemplate)
            missleTemplate = engine::Resources::Load<engine::Template>(BaseF2::MissleTemplate);
        engine::SceneObject* o =
            ObjectPoolManager::createPooled(missleTemplate, at, engine::Quaternion::Identity());
        return o ? o->GetComponent<F2Missle>() : nullptr;
    }
    int MisslesInFlight() const {
        int n = 0;
        // Adds activeSelf instead of one per missile, so a released missile waiting in the pool
        // does not count as flying.
        for (F2Missle* m : world_->FindObjectsOfType<F2Missle>()) n += m->gameObject()->activeSelf();
        return n;
    }
    // The x of each explosion picture, in order.
    std::vector<float> Booms() const {
        std::vector<float> xs;
        // "boom " is five characters, so the number starts at index 5.
        for (const std::string& b : Heard("boom ")) xs.push_back(std::stof(b.substr(5)));
        return xs;
    }
    void Fine(double seconds) {
        // Rounds to whole frames of 5 ms: 0.05 s is 10 frames and 0.07 s is 14, even if the
        // product is slightly off in floating point.
        for (long i = std::lround(seconds * 200); i > 0; --i) world_->Frame(1.0 / 200);
    }
    // Loaded by the first Missle call and kept, so later calls in the same test draw on the same
    // template.
    std::shared_ptr<const engine::Template> missleTemplate;
};

TEST_F(F2Test, DropsATargetBehindItsMuzzleEvenWhenItIsAheadOfTheCentre) {
    struct Case {
        float x;
        bool kept;
    } cases[] = {{30, true},
                 {10, false},
                 {-50, false},
                 {397, true},
                 {399, false}};  // 1.2 ranges from the muzzle at 14
    for (const Case& c : cases) {
        BaseF2* f = Bomber();
        TestE1* e = SpawnDeployed<TestE1>(-1, c.x);
        FireAt(f, e);
        EXPECT_EQ(f->attackTarget_() != nullptr, c.kept) << c.x;
        EXPECT_EQ(Heard("at F2_Fire").size(), c.kept ? 1u : 0u) << c.x;
        engine::World::DestroyImmediate(f->gameObject());
        engine::World::DestroyImmediate(e->gameObject());
    }
}

TEST_F(F2Test, ShotsThatStartAndEndOffScreenSplashAtOnceWithoutAMissile) {
    for (float x : {0.0f, 3000.0f}) {
        const bool off = x > 0;
        BaseF2* f = Bomber(1, x);
        // Three bodies in the splash; the missile hits two at most.
        TestE1* a = SpawnDeployed<TestE1>(-1, x + 200);
        TestE1* b = SpawnDeployed<TestE1>(-1, x + 230);
        TestT1* t = SpawnDeployed<TestT1>(-1, x + 250);
        // 100 and 400 are the full healths, so this counts the bodies hit, whichever they are.
        auto damaged = [&] { return (a->health_ < 100) + (b->health_ < 100) + (t->health_ < 400); };
        FireAt(f, a);
        EXPECT_EQ(Heard("at F2_Fire").size(), 1u);
        EXPECT_EQ(MisslesInFlight(), off ? 0 : 1) << x;
        EXPECT_EQ(Heard("smoke").size(), off ? 0u : 1u);
        // Checked before a frame runs: off screen the two hits are already in, on screen the
        // missile is still on its way.
        EXPECT_EQ(damaged(), off ? 2 : 0) << x;
        Seconds(1);
        // Still two after a second, so the off-screen shot does not splash again later.
        EXPECT_EQ(damaged(), 2) << x;
        EXPECT_EQ(Heard("at Bullet_F2_Exp").size(), off ? 0u : 1u);
        for (TestE1* e : {a, b}) EXPECT_TRUE(e->health_ == 100 || e->health_ == 55) << e->health_;
        // Which two bodies are hit is left open, so each may be untouched or hit once: 100 - 45 =
        // 55 for a soldier, 400 - 63 = 337 for the vehicle.
        EXPECT_TRUE(t->health_ == 400 || std::fabs(t->health_ - (400 - 45 * 1.4)) < 1e-3) << t->health_;
        for (BaseBody* u : std::vector<BaseBody*>{f, a, b, t})
            engine::World::DestroyImmediate(u->gameObject());
    }
}

TEST_F(F2Test, AMissingMissileTemplateIsReportedOnceAndTheShotsLandAtOnce) {
    BaseF2* f = Bomber();
    TestE1* e = SpawnDeployed<TestE1>(-1, 200);
    // Switched after both units are made, so their own loading is unaffected and the missile
    // template is first asked for by the shot.
    engine::Resources::SetContentDir((dir_ / "content").string());  // no missile template there
    // Empties the error list, so the count at the end covers just the two shots.
    TakeErrors();
    FireAt(f, e);
    EXPECT_EQ(e->health_, 55);
    FireAt(f, e);
    EXPECT_EQ(e->health_, 10);
    EXPECT_EQ(MisslesInFlight(), 0);
    EXPECT_EQ(Heard("at F2_Fire").size(), 2u);
    int reports = 0;
    for (const std::string& err : TakeErrors()) reports += err.find("F2Missle") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(F2Test, TheMissileCurvesThroughItsControlPointNoseAlongTheFlight) {
    const Vector3 c = F2Missle::ControlPoint({0, 300, 0}, {300, 0, 0});
    // The point is the middle of the straight line, pushed 20 in x and y to the left of the
    // flight: (150, 150) becomes (170, 170), and for the second flight (-150, 150) becomes (-170,
    // 130).
    EXPECT_NEAR(c.x, 170, 1e-3);
    EXPECT_NEAR(c.y, 170, 1e-3);
    const Vector3 up = F2Missle::ControlPoint({0, 0, 0}, {-300, 300, 0});  // upwards to the left
    EXPECT_NEAR(up.x, -170, 1e-3);
    EXPECT_NEAR(up.y, 130, 1e-3);

    BaseF2* f = Bomber();
    F2Missle* m = Missle({0, 300, 0});
    ASSERT_NE(m, nullptr);
    m->Init({0, 300, 0}, {300, 0, 0}, 1, 45, 100, 2, f->gameObject());
    float nearest = std::numeric_limits<float>::max();
    bool noseDown = true;
    for (int i = 0; i < 120 && m->gameObject()->activeSelf(); ++i) {
        // Short frames keep the sampled positions close together; with long ones the missile could
        // step past the point without a sample within 3 of it.
        world_->Frame(1.0 / 240);
        const Vector3 p = m->transform()->position();
        nearest = std::fmin(nearest, (p - c).Magnitude());
        const float z = m->transform()->eulerAngles().z;
        // Angles read from 0 to 360, so a nose 45 degrees down to the right is 315, not -45. The
        // first frame and the last 5 units of height are left out.
        if (i > 0 && p.y > 5) noseDown = noseDown && z > 270 && z < 360;
    }
    EXPECT_LT(nearest, 3);
    EXPECT_TRUE(noseDown);
    EXPECT_EQ(Heard("at Bullet_F2_Exp").size(), 1u);
}

TEST_F(F2Test, TheMissileHitsWithItsOwnersScaleAndRecordOrPlainWhenTheOwnerIsGone) {
    for (bool ownerKept : {true, false}) {
        BaseF2* f = Bomber();
        TestT1* t = SpawnDeployed<TestT1>(-1, 200);
        FireAt(f, t);
        ASSERT_EQ(MisslesInFlight(), 1);
        // Destroyed after launch, yet the hit drops from 63 to 45, so the scale comes from the
        // owner at impact and is not stored at launch.
        if (!ownerKept) engine::World::DestroyImmediate(f->gameObject());
        Seconds(1);
        EXPECT_NEAR(t->health_, 400 - 45 * (ownerKept ? 1.4 : 1.0), 1e-3) << ownerKept;
        if (ownerKept) engine::World::DestroyImmediate(f->gameObject());
        engine::World::DestroyImmediate(t->gameObject());
    }
}

TEST_F(F2Test, APooledMissileIsArmedAfreshNothingOfAFormerFlightSurvives) {
    BaseF2* a = Bomber(1, 0);
    BaseF2* b = Bomber(-1, 400);
    TestE1* enemyOfA = SpawnDeployed<TestE1>(-1, 600);
    TestE1* enemyOfB = SpawnDeployed<TestE1>(1, 100);

    // Re-armed in mid-flight by another owner, for another target.
    F2Missle* m = Missle({0, 300, 0});
    m->Init({0, 300, 0}, {600, 0, 0}, 1, 45, 100, 2, a->gameObject());
    Fine(0.05);
    m->Init({380, 280, 0}, {100, 0, 0}, -1, 30, 100, 2, b->gameObject());
    EXPECT_EQ(m->ownerBaseBody_.get(), b);
    EXPECT_EQ(m->transform()->localScale().x, -1);
    Fine(0.07);  // the first flight's "ShowSprite" was due here
    EXPECT_FALSE(m->spriteRender->enabled());
    Fine(0.05);
    // Now 0.12 s after the second Init, so the sprite is shown by this flight's own timer, which
    // runs between 0.07 and 0.12 s.
    EXPECT_TRUE(m->spriteRender->enabled());
    Fine(1);
    EXPECT_EQ(enemyOfA->health_, 100) << "the first flight neither flew on nor exploded";
    // 100 - 30: the attack of the second Init replaced the 45 of the first.
    EXPECT_EQ(enemyOfB->health_, 70);
    ASSERT_EQ(Booms().size(), 1u);
    EXPECT_NEAR(Booms()[0], 100, 40) << "on touching the target's box";

    // Taken again after its explosion: it flies and explodes once more.
    Fine(0.5);
    F2Missle* again = Missle({0, 300, 0});
    ASSERT_EQ(again, m) << "the pool hands back the same missile";
    // Taking it from the pool leaves the flag of the last flight set; Init is what clears it.
    EXPECT_TRUE(again->isExploded);
    again->Init({0, 300, 0}, {600, 0, 0}, 1, 45, 100, 2, a->gameObject());
    EXPECT_FALSE(again->isExploded);
    Fine(1);
    EXPECT_EQ(enemyOfA->health_, 55);
    EXPECT_EQ(Booms().size(), 2u);

    // Armed without an owner: released at once, no flight, no former owner.
    Fine(0.5);
    F2Missle* orphan = Missle({0, 300, 0});
    ASSERT_EQ(orphan, m);
    orphan->Init({0, 300, 0}, {600, 0, 0}, 1, 45, 100, 2, nullptr);
    EXPECT_FALSE(orphan->gameObject()->activeSelf());
    EXPECT_EQ(orphan->ownerBaseBody_.get(), nullptr);
    EXPECT_FALSE(engine::Tweens::IsTweening(orphan->gameObject()));
    Fine(0.6);
    EXPECT_TRUE(ObjectPoolManager::instance()->IsIdle(orphan->gameObject()));
    EXPECT_EQ(enemyOfA->health_, 55);
}

TEST_F(F2Test, TwoMisslesInFlightEachExplodeWhereTheirOwnTargetStoodAtLaunch) {
    BaseF2* f = Bomber();
    TestE1* first = SpawnDeployed<TestE1>(-1, 150);
    TestE1* second = SpawnDeployed<TestE1>(-1, 300);
    FireAt(f, first);
    // Works in the same frame as the first shot because FireAt resets the last attack time.
    FireAt(f, second);
    EXPECT_EQ(MisslesInFlight(), 2);
    first->transform()->position({800, 0, 0});
    second->transform()->position({900, 0, 0});
    Seconds(1);
    std::vector<float> booms = Booms();
    ASSERT_EQ(booms.size(), 2u);
    // The nearer target's missile lands first, so the explosions come in launch order.
    EXPECT_NEAR(booms[0], 150, 20);
    EXPECT_NEAR(booms[1], 300, 20);
    EXPECT_EQ(first->health_ + second->health_, 200) << "both moved out of the splash";
}

}  // namespace
