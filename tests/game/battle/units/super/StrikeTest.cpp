/*
 * Fires the M1 and M2 strikes at fixed targets and steps the simulation to check their flight,
 * what sets them off, and whom the blast hurts. Both start 1920 behind the target and need about a
 * second to reach it, which sets the waits used here. Some tests fly the weapon into terrain or
 * units, while others call the M1's trigger handlers directly to control the order of contacts.
 * The last test looks at the maker instead: its kept template, separate weapons per firing, and
 * delayed sound tasks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "game/battle/units/super/M1.h"
#include "game/battle/units/super/M2.h"
#include "game/battle/units/super/SuperWeaponMaker.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "tests/game/battle/units/super/SuperFixture.h"

using namespace battle_test;

namespace {

using engine::Vector3;

// Gives access to a unit's collider, so a test can hand a contact straight to the missile without
// waiting for the two to meet.
class Strikes : public SuperFixture {
protected:
    static engine::Collider2D* BoxOf(BaseBody* u) { return u->GetComponent<engine::Collider2D>(); }
};

// From (tx - 1920·d, 600) along a one-second curve onto the target, then straight on at 1920 u/s.
TEST_F(Strikes, TheGuidedMissileCurvesOntoTheTargetInOneSecondThenFliesStraight) {
    // The start is mirrored by side: -1420 for direction 1 and 2420 for direction -1, both with
    // the target at x 500.
    struct Case {
        int dir;
        float startX;
    } cases[] = {{1, 500 - 1920}, {-1, 500 + 1920}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        M1* m = Fire<M1>("M1", {500, 300, 0}, c.dir);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->transform()->position(), Vector3(c.startX, 600, 0));
        EXPECT_EQ(m->transform()->localScale().x, static_cast<float>(c.dir));
        // The middle path point lies halfway across but still at the starting height, x -460 for
        // direction 1, so the missile leaves level and drops towards the target later.
        EXPECT_EQ(m->movePath[1], Vector3(500 - 960.0f * c.dir, 600, 0));
        Seconds(0.5f);
        EXPECT_TRUE(m->isCurveMoving);
        EXPECT_FALSE(m->isArrivedTargetPos);
        Seconds(0.5f);
        // At 1 s the curve is done, within one frame's travel of the target.
        Frames(1);
        EXPECT_FALSE(m->isCurveMoving);
        const Vector3 at1 = m->transform()->position();
        // One frame's travel is 1920 / 30 = 64, and the half frame added makes the limit 96.
        EXPECT_LT(Vector3::Distance(at1, {500, 300, 0}), 1920.0f / 30 * 1.5f);
        // Arrival is tested a little after the curve's end, so the test doesn't require both flags
        // to change in the same frame.
        Seconds(0.1f);
        EXPECT_TRUE(m->isArrivedTargetPos);
        const Vector3 a = m->transform()->position();
        Seconds(0.1f);
        const Vector3 b = m->transform()->position();
        // 0.1 s at 1920 a second is 192.
        EXPECT_NEAR(Vector3::Distance(a, b), 192, 2);
        EXPECT_GT((b.x - a.x) * static_cast<float>(c.dir), 0);
        EXPECT_LT(b.y, a.y);  // heading down, as the curve ended
        EXPECT_FALSE(m->isExp);
        Seconds(1.5f);  // into the terrain
        EXPECT_TRUE(m->isExp);
        EXPECT_FALSE(m->body->activeSelf());
        Seconds(0.6f);
        EXPECT_TRUE(ObjectPoolManager::registered()->IsIdle(m->gameObject()));
    }
}

TEST_F(Strikes, TheGuidedMissilePassesEnemyBuildingsUntilItHasPassedTheTarget) {
    M1* m = Fire<M1>("M1", {500, 300, 0});
    TestC2* fort = Unit<TestC2>(3000);
    TestE1* soldier = Unit<TestE1>(3100);
    // The missile is still on its curve, so neither a new nor a continuing contact with a building
    // may set it off.
    m->OnTriggerEnter2D(BoxOf(fort));
    m->OnTriggerStay2D(BoxOf(fort));
    EXPECT_FALSE(m->isExp);
    Seconds(1.1f);
    ASSERT_TRUE(m->isArrivedTargetPos);
    m->OnTriggerEnter2D(BoxOf(soldier));  // not a building
    EXPECT_FALSE(m->isExp);
    // A continuing contact is enough once the target is passed, so a building first touched too
    // early can still set the missile off.
    m->OnTriggerStay2D(BoxOf(fort));
    EXPECT_TRUE(m->isExp);
    // Read after the explosion, so any later loss would come from a second blast.
    const float fortHealth = fort->health_;
    m->OnTriggerEnter2D(BoxOf(fort));  // a second contact: one explosion
    m->MakeExplosion();
    EXPECT_FLOAT_EQ(fort->health_, fortHealth);
}

// Atk 300 at scale 1 (soldier), 1.5 (armour), 2 (building); aircraft carry "sky" and are spared.
TEST_F(Strikes, HeadlessTheGuidedMissileKillsTheGroundUnitsItsBlastReaches) {
    std::vector<BaseBody*> heard;
    // Kept apart from the list because the notice may carry a null body.
    bool announced = false;
    Messenger<BaseBody*>::AddListener(SuperEvents::M1Explosion, Callback<BaseBody*>([&](BaseBody* b) {
                                          announced = true;
                                          heard.push_back(b);
                                      }));
    std::vector<TestE1*> soldiers = Row<TestE1>(440, 40, 4);
    TestT1* tank = Unit<TestT1>(500);
    TestC2* fort = Unit<TestC2>(540);
    TestF1* plane = Unit<TestF1>(500, 60);
    plane->gameObject()->tag(BaseData::SKY_TAG);
    TestE1* far = Unit<TestE1>(900);
    M1* m = Fire<M1>("M1", {500, 0, 0});
    Seconds(1.2f);
    ASSERT_TRUE(m->isExp);
    EXPECT_LT(Vector3::Distance(m->transform()->position(), {500, 0, 0}), 100);
    EXPECT_EQ(Alive(soldiers), 0);
    EXPECT_FLOAT_EQ(tank->health_, 0);  // 450 against 400
    EXPECT_FLOAT_EQ(fort->health_, 625 - 600);
    EXPECT_FLOAT_EQ(plane->health_, 150);
    EXPECT_FLOAT_EQ(far->health_, 100);
    // Four soldiers and the tank; the fort survives with 25.
    EXPECT_EQ(status->uKills, 5);
    // Stops the test if nothing was heard, since back() on an empty vector is undefined.
    ASSERT_TRUE(announced);
    EXPECT_NE(heard.back(), nullptr);
    // The record's kill flag must be down again although this blast killed five.
    EXPECT_FALSE(m->GetBeHitInfo()->isKill);

    // Nothing on the ground in reach: the training notice carries none.
    Fire<M1>("M1", {-1500, 0, 0});
    Seconds(1.2f);
    // Two entries for two missiles, the second one null.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard.back(), nullptr);
}

TEST_F(Strikes, TheMissileStrikeExplodesAtTheTargetOrFirstOnTheTerrain) {
    struct Case {
        const char* name;
        Vector3 target;
        bool early;
    } cases[] = {{"target in the air", {500, 300, 0}, false},
                 {"target under the ground", {500, -200, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        M2* m = Fire<M2>("M2", c.target);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->transform()->position(), Vector3(500 - 1920, 600, 0));
        Seconds(0.5f);
        EXPECT_FALSE(m->isExploded);
        // Half a second has already run, 15 frames at 30 a second. The limit of 60 ends the loop
        // if the missile never explodes.
        int frames = 15;
        while (!m->isExploded && frames < 60) {
            Frames(1);
            ++frames;
        }
        ASSERT_TRUE(m->isExploded);
        const Vector3 at = m->transform()->position();
        if (c.early) {
            // A full flight takes about 30 frames, so meeting the terrain first must end it
            // sooner.
            EXPECT_LT(frames, 30);
            EXPECT_LT(at.x, 500);
            EXPECT_NEAR(at.y, 0, 50);  // its 72-long box touches first, found at the next step
        } else {
            EXPECT_NEAR(frames, 30, 1);
            EXPECT_LT(Vector3::Distance(at, c.target), 1);
        }
        EXPECT_FALSE(m->gameObject()->activeSelf());
        EXPECT_TRUE(ObjectPoolManager::registered()->IsIdle(m->gameObject()));
        Seconds(1);
        EXPECT_FALSE(m->gameObject()->activeSelf()) << "the curve's end does not explode it again";
    }
}

// Eleven soldiers and an aircraft inside the blast: ten colliders are hit, the aircraft may be one
// (no tag test); 240 kills a soldier; an aircraft takes 240 × 0.5.
TEST_F(Strikes, HeadlessTheMissileStrikeHitsTenOfTheEnemiesInItsRadius) {
    std::vector<TestE1*> soldiers = Row<TestE1>(420, 15, 11, 310);
    TestF1* plane = Unit<TestF1>(800, 300);
    plane->gameObject()->tag(BaseData::SKY_TAG);
    TestE1* far = Unit<TestE1>(1000, 300);
    Fire<M2>("M2", {500, 300, 0});
    Seconds(1.1f);
    EXPECT_EQ(Alive(soldiers), 1);
    EXPECT_EQ(status->uKills, 10);
    EXPECT_FLOAT_EQ(plane->health_, 150) << "300 away: outside the radius";
    EXPECT_FLOAT_EQ(far->health_, 100);

    // 20 across and 20 up from the next target, about 28 away, so well inside the blast this time.
    TestF1* close = Unit<TestF1>(-1480, 320);
    close->gameObject()->tag(BaseData::SKY_TAG);
    // Fired 2000 away from the first strike, so the surviving soldier can't use up one of the ten
    // hits.
    Fire<M2>("M2", {-1500, 300, 0});
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(close->health_, 150 - 120);
}

TEST_F(Strikes, TwoFiringsInOneFrameAreTwoWeaponsOfOneTemplate) {
    SuperWeaponMaker::MakeSuperWeaponByName("M1", 1, 1, {500, 0, 0});
    // Checked before the second firing, which would add another entry.
    EXPECT_EQ(fired, std::vector<std::string>{"M1"});
    SuperWeaponMaker* maker = SuperWeaponMaker::instance();
    const auto tmpl = maker->M1_ref;
    ASSERT_NE(tmpl, nullptr);
    SuperWeaponMaker::MakeSuperWeaponByName("M1", 1, -1, {300, 0, 0});
    // The second firing must reuse the template loaded by the first.
    EXPECT_EQ(maker->M1_ref, tmpl);
    auto missiles = world_->FindObjectsOfType<M1>();
    ASSERT_EQ(missiles.size(), 2u);
    // Each weapon needs its own hit record, or two strikes in flight would share one kill flag.
    EXPECT_NE(missiles[0]->GetBeHitInfo(), missiles[1]->GetBeHitInfo());
    EXPECT_NE(missiles[0]->_direction, missiles[1]->_direction);
    // The launch sounds wait 0.3 to 0.8 s on the maker's tasks.
    EXPECT_EQ(maker->RunningTaskCount(), 2u);
    // 0.25 s is below the shortest wait, so both sounds must still be pending; the next 0.6 s
    // brings the total to 0.85 s, past the longest.
    Seconds(0.25f);
    EXPECT_EQ(maker->RunningTaskCount(), 2u);
    Seconds(0.6f);
    EXPECT_EQ(maker->RunningTaskCount(), 0u);
}

}  // namespace
