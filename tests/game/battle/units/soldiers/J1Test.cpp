/*
 * Follows a pooled rifleman through its life: deployment, aiming, force stop, shooting, death and
 * reuse. Single rules are checked by calling a soldier's methods directly and reading its flags,
 * while timing and damage are checked by running frames until something happens. Soldiers made in
 * a loop are destroyed at the end of each pass, which returns them to the pool, so later passes
 * also show that nothing of a former life remains. The last test plays a whole duel and holds its
 * length against bounds worked out from the attributes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/Random.h"
#include "engine/physics/Collider2D.h"
#include "game/battle/units/soldiers/J1.h"
#include "game/battle/units/soldiers/SoldierAnimMgrs.h"
#include "tests/game/battle/support/ScreenDouble.h"
#include "tests/game/battle/units/soldiers/SoldierFixture.h"

using namespace soldiers_test;

namespace {

class J1Test : public SoldierFixture {};

// The shot bodies the kinds run once their checks kept a target.
struct ShotBodies : BaseSoldier {
    // Naming the member through the derived type passes the access check for protected members,
    // while the pointer keeps the base's type and so works on a plain BaseSoldier. No ShotBodies
    // object is needed.
    static void Rifle(BaseSoldier& s) {
        (s.*&ShotBodies::FireRifle)([] {}, "J1_Fire", true);
    }
    static void LineOfFire(BaseSoldier& s) { (void)(s.*&ShotBodies::TestLineOfFire)(); }
};

TEST_F(J1Test, DeployTimeline) {
    struct Case {
        const char* name;
        int direction;
        const char* tag;
        bool finished;
        bool bar;
        bool runs;
    } cases[] = {
        {"player, from the menu", 1, "Menu", false, true, true},
        {"player, not from the menu", 1, "", false, false, true},
        {"opposing side", -1, "Menu", false, true, true},
        {"battle already over", 1, "Menu", true, true, false},  // last
    };
    for (const Case& c : cases) {
        so->ClearMyAudioSourceHashtable();
        if (c.finished) status->FinishBattle(BattleResult::Win);  // the last case: it stays over
        // The callback below refers to these locals, so each case installs a new one before its
        // soldier is made. A barTime of -1 means that no bar was reported.
        int bars = 0;
        float barTime = -1;
        battle_test::ScreenDouble::Install()->onDeployBar = [&](BaseBody*, float t) {
            ++bars;
            barTime = t;
        };
        J1* u = Make<J1>("J1", c.direction, 0, c.tag);
        ASSERT_NE(u, nullptr) << c.name;
        EXPECT_FALSE(u->enabled()) << c.name;
        EXPECT_TRUE(u->isDeploying_) << c.name;
        EXPECT_EQ(u->gameObject()->tag(), "ground") << c.name;
        Frames(1);
        EXPECT_EQ(State(u), "Stand") << c.name;
        // With the frame before, this makes 16, one more than the 15 that fill 0.5 s, so the end
        // of the standing has been handled.
        Frames(15);  // 0.5 s of standing
        EXPECT_EQ(u->enabled(), !c.finished) << c.name;
        // The birth sound belongs to the player's side and plays even when the battle is over; the
        // opposing side stays silent.
        EXPECT_EQ(Played("J1_Born"), c.direction == 1) << c.name;
        EXPECT_EQ(bars, c.bar ? 1 : 0) << c.name;
        if (c.bar) {
            EXPECT_FLOAT_EQ(barTime, 1) << c.name;
        }
        EXPECT_TRUE(u->isDeploying_) << c.name;
        Frames(30);  // the deploy time of 1 s
        // After 46 frames the deployment is through, except in a finished battle: there the
        // soldier stays deploying, force-stopped and in Stand.
        EXPECT_EQ(u->isDeploying_, !c.runs) << c.name;
        EXPECT_EQ(u->isForceStop, c.finished) << c.name;
        EXPECT_EQ(State(u), c.finished ? "Stand" : "Run") << c.name;
        u->SelfDestroy();
    }
}

TEST_F(J1Test, FacingIsMirroredAndRangeSpreadStaysFromTheTable) {
    for (int i = 0; i < 40; ++i) {
        const int dir = i % 2 ? 1 : -1;
        J1* u = Make<J1>("J1", dir, 0);
        // The scale's sign is the reverse of E1's: J1 has -1 when its direction is 1.
        EXPECT_EQ(u->transform()->localScale().x, dir == 1 ? -1 : 1);
        // The table's 240 with the spread gives 225 to 254. Were the spread added to the former
        // life's value instead, the range would drift over forty reuses and could leave this band.
        EXPECT_GE(u->attackRangeMax, 240 - 15);
        EXPECT_LE(u->attackRangeMax, 240 + 14);
        u->SelfDestroy();  // back to the pool: the next Make reuses it
    }
}

TEST_F(J1Test, SitRollIsAboutThirtyPercentAndKeptForLevelAims) {
    J1* u = Make<J1>("J1", 1, 0);
    Frames(50);
    J1* target = Make<J1>("J1", -1, 200);
    Frames(2);
    engine::Transform* arm = u->animMgr->GetArmTrans();
    // Putting the target at the height of the arm makes the aim level, below the 5 degrees at
    // which sitting is ruled out.
    target->transform()->position({200, arm->position().y, 0});
    int sits = 0;
    const int draws = 2000;
    for (int i = 0; i < draws; ++i) {
        // State 0 makes PlayShootAnim draw afresh, giving 1 for standing or 2 for sitting. The
        // second call finds the state already set and must keep it.
        u->_shootState = 0;
        u->attackTarget_(target->transform());
        u->PlayShootAnim();
        const int first = u->_shootState;
        sits += first == 2;
        u->PlayShootAnim();
        EXPECT_EQ(u->_shootState, first);
        EXPECT_EQ(State(u), first == 2 ? "SitAim" : "StandAim_3");
    }
    // The standard deviation of the share is sqrt(0.3 * 0.7 / 2000), about 0.01, so the tolerance
    // allows roughly three of them.
    EXPECT_NEAR(static_cast<double>(sits) / draws, 0.30, 0.03);
    // An aim of 5 degrees or more stands the soldier up for good.
    u->_shootState = 2;
    // 200 * tan(6 degrees) lifts the target by about 21 units. That is steep enough to end the
    // sitting and still shallow enough for sub-index 4.
    target->transform()->position({200, arm->position().y + 200 * std::tan(6 * 3.14159265f / 180), 0});
    u->PlayShootAnim();
    EXPECT_EQ(u->_shootState, 1);
    EXPECT_EQ(State(u), "StandAim_4");
}

TEST_F(J1Test, AimTablesOfTheManagers) {
    engine::SceneObject* o = world_->CreateObject("mgrs");
    // The tables need no soldier, so all four managers share one bare object. They are called
    // through the base type, as the choice of table lies in the override.
    SoldierAnimMgr* j1 = o->AddComponent<J1AnimMgr>();
    SoldierAnimMgr* e1 = o->AddComponent<E1AnimMgr>();
    SoldierAnimMgr* e2 = o->AddComponent<E2AnimMgr>();
    SoldierAnimMgr* j2 = o->AddComponent<J2AnimMgr>();
    struct Case {
        // The angle is a size without sign, and up tells the direction. Index 3 is level, higher
        // ones point up and lower ones down. The kinds differ in their limits: 12 degrees down
        // gives 2 for J1 and E1, but still 3 for E2 and J2.
        float angle;
        bool up;
        int j1, e1, e2j2;
    } cases[] = {
        {0, true, 3, 3, 3},   {5, true, 3, 3, 3},   {5.5f, true, 4, 4, 4}, {10, true, 4, 4, 4},
        {12, true, 4, 4, 5},  {15, true, 4, 4, 5},  {20, true, 5, 5, 5},   {20.5f, true, 5, 5, 6},
        {30, true, 5, 5, 6},  {31, true, 6, 6, 6},  {180, true, 6, 6, 6},  {0, false, 3, 3, 3},
        {5, false, 3, 3, 3},  {6, false, 2, 3, 3},  {10, false, 2, 3, 3},  {12, false, 2, 2, 3},
        {15, false, 2, 2, 3}, {16, false, 1, 1, 2}, {90, false, 1, 1, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(j1->AimAngleToAimAnimSubIdx(c.angle, c.up), c.j1) << c.angle << " " << c.up;
        EXPECT_EQ(e1->AimAngleToAimAnimSubIdx(c.angle, c.up), c.e1) << c.angle << " " << c.up;
        EXPECT_EQ(e2->AimAngleToAimAnimSubIdx(c.angle, c.up), c.e2j2) << c.angle << " " << c.up;
        EXPECT_EQ(j2->AimAngleToAimAnimSubIdx(c.angle, c.up), c.e2j2) << c.angle << " " << c.up;
    }
}

TEST_F(J1Test, ForceStopShowsStandAndReleaseRunsOnlyWhenWalking) {
    J1* u = Make<J1>("J1", 1, 0);
    Frames(50);
    ASSERT_EQ(State(u), "Run");
    // Set by hand, so that the stop has an aim to clear.
    u->isAimOK = true;
    u->ForceStop(true);
    EXPECT_TRUE(u->isForceStop);
    EXPECT_FALSE(u->isAimOK);
    // The walking flag outlasts the stop, and the release reads it to choose between running and
    // standing.
    EXPECT_TRUE(u->ifWalking_);
    EXPECT_EQ(State(u), "Stand");
    const float x = u->transform()->position().x;
    Frames(10);
    EXPECT_FLOAT_EQ(u->transform()->position().x, x);  // halted
    // Serves as a probe: a repeated stop that did its work again would clear it.
    u->isAimOK = true;
    u->ForceStop(true);  // no change: nothing happens
    EXPECT_TRUE(u->isAimOK);
    u->ForceStop(false);
    EXPECT_EQ(State(u), "Run");
    Frames(3);
    EXPECT_GT(u->transform()->position().x, x);
    // Standing when released: no run.
    u->ForceStop(true);
    u->ifWalking_ = false;
    u->ForceStop(false);
    EXPECT_EQ(State(u), "Stand");
    // StartRun while force-stopped shows Stand but walks once released.
    u->ForceStop(true);
    u->StartWalk();
    EXPECT_EQ(State(u), "Stand");
    EXPECT_TRUE(u->ifWalking_);
    // Halted, it still finds and shoots what comes into range.
    J1* foe = Make<J1>("J1", -1, u->transform()->position().x + 150);
    foe->ForceStop(true);
    const float full = foe->health_;
    // The foe is 150 units away, inside even the smallest spread range of 225, so the halted
    // soldier needs no step to reach it.
    EXPECT_TRUE(FramesUntil(30, [&] { return foe->health_ < full; }));
    EXPECT_TRUE(u->isForceStop);
}

TEST_F(J1Test, DeathReturnsToThePoolAndCancelsThePendingAim) {
    J1* u = Make<J1>("J1", 1, 0);
    J1* foe = Make<J1>("J1", -1, 200);
    Frames(50);
    u->attackTarget_(foe->transform());
    u->PlayShootAnim();
    // Makes sure that an aim is pending, or the check after the death would prove nothing.
    ASSERT_TRUE(u->IsInvoking("AimOK"));
    const int id = u->gameObject()->GetInstanceID();
    ASSERT_EQ(registry->GetTeamATrans().count(id), 1u);
    u->BeHit(1e6f, nullptr);
    // The object is reused, so a call left pending would settle the aim of the next life.
    EXPECT_FALSE(u->IsInvoking("AimOK"));
    EXPECT_FALSE(u->gameObject()->activeSelf());
    EXPECT_EQ(registry->GetTeamATrans().count(id), 0u);
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_EQ(killed[0], u);
    EXPECT_EQ(status->uLost, 1);
    // Reused from the pool with nothing of the former life.
    J1* again = Make<J1>("J1", 1, 0);
    EXPECT_EQ(again, u);
    EXPECT_EQ(again->attackTarget_(), nullptr);
    EXPECT_FALSE(again->isAimOK);
    EXPECT_GT(again->health_, 0);
}

TEST_F(J1Test, ASecondDeathOfAPooledSoldierIsIgnored) {
    J1* u = Make<J1>("J1", 1, 0);
    // The mate gives the counts something to lose: a second removal for the same death would show
    // up as 0 alive instead of 1.
    J1* mate = Make<J1>("J1", 1, 100);
    Frames(50);
    ASSERT_EQ(registry->GetTeamATrans().size(), 2u);
    u->SelfDestroy();
    ASSERT_FALSE(u->gameObject()->activeSelf());
    u->SelfDestroy();
    EXPECT_EQ(killed.size(), 1u);
    EXPECT_EQ(registry->GetTeamATrans().size(), 1u);
    EXPECT_EQ(registry->GetTeamATrans().count(mate->gameObject()->GetInstanceID()), 1u);
    EXPECT_EQ(registry->GetAliveUnitCount(true), 1);
    // The next life dies again.
    J1* again = Make<J1>("J1", 1, 0);
    ASSERT_EQ(again, u);
    Frames(50);
    again->SelfDestroy();
    // The guard holds for one life only; a reused soldier must be able to die and be reported
    // again.
    EXPECT_EQ(killed.size(), 2u);
}

TEST_F(J1Test, ShotBodiesWithoutATargetStopTheGame) {
    J1* u = Make<J1>("J1", 1, 0);
    Frames(50);
    ASSERT_EQ(u->attackTarget_(), nullptr);
    // EXPECT_DEATH runs the call in a child process and matches its error output, so this process
    // goes on and can use the same soldier for the next check.
    EXPECT_DEATH(ShotBodies::Rifle(*u), "a rifle shot is fired only while a target is held");
    EXPECT_DEATH(ShotBodies::LineOfFire(*u), "the line of fire is tested only while a target is held");
}

TEST_F(J1Test, AShotIsLostWhenTheShooterDiesFirst) {
    J1* u = Make<J1>("J1", 1, 0);
    J1* foe = Make<J1>("J1", -1, 220);
    Frames(46);
    const float full = foe->health_;
    // Fires, then dies before the bullet arrives (220 units take 0.14 s).
    ASSERT_TRUE(FramesUntil(30, [&] { return u->lastAttackTime_ > 0; }));
    u->BeHit(1e6f, nullptr);
    // Ten frames are 0.33 s, more than twice the bullet's flight, so a hit still to come would
    // have landed.
    Frames(10);
    EXPECT_FLOAT_EQ(foe->health_, full);
}

TEST_F(J1Test, TracersOnlyWhereSeenAndTheDamageAlways) {
    // The camera's band reaches 960 + 150 either side of x 0.
    struct Case {
        // The band ends at 1110, so 1000 lies inside and 1200 outside. One visible end of the shot
        // is enough to show the tracer.
        const char* name;
        float x, foeX;
        bool seen;
    } cases[] = {
        {"both seen", 0, 200, true},
        {"muzzle seen, target beyond", 1000, 1200, true},
        {"both off screen", 1500, 1700, false},
    };
    for (const Case& c : cases) {
        so->ClearMyAudioSourceHashtable();
        J1* u = Make<J1>("J1", 1, c.x);
        J1* foe = Make<J1>("J1", -1, c.foeX);
        foe->ForceStop(true);
        Frames(46);
        const float full = foe->health_;
        ASSERT_TRUE(FramesUntil(60, [&] { return foe->health_ < full; })) << c.name;
        EXPECT_FLOAT_EQ(full - foe->health_, 15) << c.name;
        EXPECT_EQ(u->FireBulletRoundIdx > 0, c.seen) << c.name;
        EXPECT_TRUE(Played("J1_Fire")) << c.name;  // heard even when nothing is shown
        u->SelfDestroy();
        foe->SelfDestroy();
    }
}

TEST_F(J1Test, TerrainBetweenDropsTheTargetAndWalksOn) {
    J1* u = Make<J1>("J1", 1, 0);
    J1* foe = Make<J1>("J1", -1, 200);
    Frames(46);
    engine::SceneObject* w = world_->CreateObject("Wall");
    w->layer(PhysicsLayerTable::Current().NameToLayer("Terrain"));
    w->transform()->position({100, 90, 0});
    // Centred at (100, 90), the box covers x 90 to 110 and y -10 to 190, which closes the line
    // between the two soldiers.
    w->AddComponent<engine::BoxCollider2D>()->size({20, 200});
    u->attackTarget_(foe->transform());
    u->prePos_ = {-100, 0, 0};  // moved since the last test
    u->Shoot();
    EXPECT_EQ(u->attackTarget_(), nullptr);
    EXPECT_TRUE(u->ifWalking_);
}

TEST_F(J1Test, HeadlessDuelOnFlatGround) {
    // The opposing rifleman is deployed inside the player's one's range and takes hits while it
    // deploys, so the player's must win. The kill time is bounded by the attributes: 40 hits of 15
    // against 600, one every interval (rounded up to a frame), and the last bullet's flight.
    J1* a = Make<J1>("J1", 1, -400);
    Frames(60);
    // Placed from where a stands now, since it has been walking since its deployment ended.
    J1* b = Make<J1>("J1", -1, a->transform()->position().x + 200);
    double firstShot = -1;
    const bool over = FramesUntil(30 * 60, [&] {
        // lastAttackTime_ moves on with later shots, so only its first value is kept. The
        // condition is a convenient place for this, as it is polled while the frames run.
        if (firstShot < 0 && a->lastAttackTime_ > 0) firstShot = a->lastAttackTime_;
        return !killed.empty();
    });
    ASSERT_TRUE(over);
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_EQ(killed[0], b);
    EXPECT_GT(a->health_, 0);
    const double killTime = engine::Time::time() - firstShot;
    const int hits = static_cast<int>(std::ceil(600 / 15.0));
    const double interval = 1 / 4.0;
    // The longest flight: a range of 260 stretched by 1.2 is 312 units, which take 0.195 s at 1600
    // a second.
    const double flightMax = 260 * 1.2 / 1600.0;
    // Forty hits have 39 intervals between them, so the kill takes at least 39 * 0.25 = 9.75 s.
    // With each interval a frame longer, the last flight and two spare frames, the upper bound is
    // about 11.3 s.
    EXPECT_GE(killTime, (hits - 1) * interval);
    EXPECT_LE(killTime, (hits - 1) * (interval + kFrame) + flightMax + 2 * kFrame);
}

}  // namespace
