/*
 * Follows the C0 main tower from creation through deployment, hits, shooting and idling to its
 * fall. Towers come from BaseBodyMaker; damage is dealt either by calling BeHit directly or by
 * letting the tower find and shoot a target while time runs. Sounds, messages and effects gather
 * as text in heard, in the order they happen, and the first word of an entry tells its kind, so
 * the tests compare sequences picked by prefix. Entries pile up within a test, which is why heard
 * is cleared just before the step under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "game/battle/port/BattleResult.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/towers/C0.h"
#include "game/battle/units/weapons/C0_Missle.h"
#include "game/core/layers/LayerMgr.h"
#include "tests/game/battle/units/towers/TowersFixture.h"

using namespace battle_test;
using engine::Vector3;

namespace {

// A secondary tower that notes how it was hit.
class SecProbe : public TestC4 {
    SK_COMPONENT(SecProbe, TestC4)
public:
    // Not owned, and null until a test sets it. Pointing it at the fixture's heard puts the hits
    // in one sequence with the tower's own messages.
    std::vector<std::string>* log = nullptr;
    void BeHit(float power, BeHitInfo* info) override {
        // The note is written before the base class takes the damage, so a fatal hit stands ahead
        // of the UnitBeKilled entry it causes. A question mark means there was no hit record at
        // all, empty quotes a record without a unit code.
        if (log)
            log->push_back("C4 hit " + std::to_string(static_cast<int>(power)) + " by '" +
                           (info ? info->AttackerUnitCode() : "?") + "'" +
                           (info && !info->Attacker() ? " without attacker" : ""));
        TestC4::BeHit(power, info);
    }
};

}  // namespace

// The registrations stand at global scope, hence the gap between the two unnamed namespaces.
// SecProbe can still be named here because it is in the same source file.
SK_REGISTER(TestUnit) {}
SK_REGISTER(TestE1) {}
SK_REGISTER(TestC4) {}
SK_REGISTER(SecProbe) {}

namespace {

class MainTower : public TowersFixture {
protected:
    // Returns null when no object was built or when it has no C0. The tag matters to the deploy
    // bar, which appears for "Menu" only.
    C0* Tower(int dir = 1, float x = 0, const std::string& tag = "") {
        engine::SceneObject* o = BaseBodyMaker::inst().CreateUnit("C0", tag, 1, dir, {x, 240, 4.85f});
        return o ? o->GetComponent<C0>() : nullptr;
    }
    // A missing part also counts as not active. A check that something is hidden must therefore
    // test the reference too, as the one on bodyDestroy does, or a template without that part
    // would pass.
    static bool Active(const engine::Ref<engine::Transform>& t) { return t && t->gameObject()->activeSelf(); }
    // Not tweening any more, and where its gun points.
    static float GunZ(C0* t) {
        // Folds the reading into (-180, 180], so a gun lowered by 15 degrees reads 345 and comes
        // out as -15.
        const float z = t->gunTrans->localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
};

TEST_F(MainTower, SetsUpItsSideFromTheTemplateOfTheSide) {
    const LayerMgr& layers = LayerMgr::Inst();
    struct Case {
        int dir;
        const char* templateName;
        int layer, mask;
        float scaleX;
        bool justBegun;
        std::vector<std::string> born;
    } cases[] = {{1, "C0", layers.Layer_A(), layers.LayerMask_B(), 1, false, {"ui C0_Born"}},
                 {-1, "C02", layers.Layer_B(), layers.LayerMask_A(), -1, false, {}},
                 {1, "C0", layers.Layer_A(), layers.LayerMask_B(), 1, true, {}}};
    for (const Case& c : cases) {
        // This case is the same as the first except for the moment of creation, which silences the
        // born sound. It comes last because nothing in the loop takes the battle out of its first
        // second again.
        if (c.justBegun) JustBegun();
        heard.clear();
        C0* t = Tower(c.dir);
        ASSERT_NE(t, nullptr) << c.dir;
        EXPECT_EQ(t->gameObject()->name(), c.templateName);
        EXPECT_EQ(t->gameObject()->tag(), BaseData::GROUND_TAG);
        EXPECT_EQ(t->gameObject()->layer(), c.layer);
        EXPECT_EQ(t->enermyLayerMask_, c.mask);
        EXPECT_EQ(t->transform()->localScale().x, c.scaleX);
        EXPECT_TRUE(t->ignoreMoveCommand);
        EXPECT_TRUE(t->IsMainTower);
        EXPECT_EQ(t->health_, 3000);  // from the tower level table
        const auto& side = c.dir == 1 ? registry->GetTeamATrans2() : registry->GetTeamBTrans2();
        EXPECT_EQ(side.count(t->gameObject()->GetInstanceID()), 1u);
        EXPECT_EQ(Heard("ui"), c.born) << c.dir << (c.justBegun ? " in the first second" : "");
        // The message carries the unit code, so it says C0 for both sides even though the other
        // side's object is built from the template C02.
        EXPECT_EQ(Heard("MainTowerInited"), std::vector<std::string>{"MainTowerInited C0"});
        EXPECT_TRUE(Active(t->body) && Active(t->gunTrans));
        EXPECT_TRUE(t->bodyDestroy && !Active(t->bodyDestroy));
        ASSERT_TRUE(t->firePos);
        // The muzzle must be a child of the gun, or shots would leave from the old place once the
        // gun has turned.
        EXPECT_EQ(t->firePos->parent(), t->gunTrans.get());
        engine::World::DestroyImmediate(t->gameObject());
    }
}

TEST_F(MainTower, DeploysForItsDeployTimeAndShowsTheBarOnlyWhenPlacedFromTheMenu) {
    struct Case {
        const char* tag;
        bool battleEnds;
        std::vector<std::string> bar;
    } cases[] = {{"Menu", false, {"bar C0 3"}}, {"Basecamp", false, {}}, {"", false, {}}, {"", true, {}}};
    for (const Case& c : cases) {
        heard.clear();
        C0* t = Tower(1, 0, c.tag);
        EXPECT_EQ(Heard("bar"), c.bar) << c.tag;
        EXPECT_TRUE(t->isDeploying_);
        Seconds(2.9);
        EXPECT_TRUE(t->isDeploying_) << c.tag;
        // The battle ends 0.1 s before deployment would. The tower must then stay in its deploying
        // state, while in the other cases the next 0.1 s completes the 3 s.
        if (c.battleEnds) status->FinishBattle(BattleResult::Lose);
        Seconds(0.1);
        EXPECT_EQ(t->isDeploying_, c.battleEnds) << c.tag;
        engine::World::DestroyImmediate(t->gameObject());
    }
}

TEST_F(MainTower, GunAngleFollowsTheSideAndIsLevelForTargetsBehind) {
    struct Case {
        Vector3 target;
        int dir;
        float angle;
    } cases[] = {
        {{100, 100, 0}, 1, 45},    {{100, -100, 0}, 1, -45}, {{-100, 100, 0}, -1, -45},
        {{-100, -100, 0}, -1, 45}, {{-100, 100, 0}, 1, 0},   {{100, 100, 0}, -1, 0},
        {{0, 50, 0}, 1, 90},       {{0, 50, 0}, -1, -90},    {{0, -50, 0}, 1, -90},
        {{100, 100, 0}, 0, 0},     {{0, 0, 0}, 1, 0},
    };
    // The angle is the target's elevation times the direction, because the mirrored side turns its
    // gun the other way: (-100, 100) is 45 degrees up and gives -45 for direction -1. A target
    // straight above or below still counts as ahead. One behind the gun, a direction of 0 or a
    // target at the gun's own position gives 0.
    for (const Case& c : cases)
        EXPECT_NEAR(BaseFort::CalAng({0, 0, 0}, c.target, c.dir), c.angle, 1e-4)
            << c.target.x << "," << c.target.y << " dir " << c.dir;
}

TEST_F(MainTower, ReportsEveryHitAndItsHealth) {
    engine::SceneObject* attacker = world_->CreateObject("attacker");
    struct Case {
        const char* code;  // null: a hit without a record
        bool ignoreAttack;
        std::vector<std::string> events;
    } cases[] = {
        {"E1", false, {"MainHitedByArmy A E1", "MainTowerHpUpdate A 0.9"}},
        {"M1", false, {"MainTowerHpUpdate A 0.9"}},
        {nullptr, false, {"MainTowerHpUpdate A 0.9"}},
        {"E1", true, {"MainHitedByArmy A E1", "MainTowerHpUpdate A 1"}},
    };
    for (const Case& c : cases) {
        // A new tower for each case starts from 3000 health, so a hit of 300 always reports 2700 /
        // 3000 = 0.9. With IgnoreAttack the health stays at 1, yet both messages are still sent.
        C0* t = Tower(1, 100);
        t->IgnoreAttack = c.ignoreAttack;
        heard.clear();
        BeHitInfo info(attacker, c.code ? c.code : "");
        t->BeHit(300, c.code ? &info : nullptr);
        EXPECT_EQ(Heard("Main"), c.events) << (c.code ? c.code : "none");
        if (c.code) {
            // BeHit fills in the caller's record: the hit position takes the tower's x of 100.
            EXPECT_EQ(info.hitPos.x, 100);
        }
        engine::World::DestroyImmediate(t->gameObject());
    }
}

TEST_F(MainTower, FallTakesItsSecondaryTowersFirstThenShowsTheRuinForTwoAndAHalfSeconds) {
    C0* t = Tower(1, 100);
    // Two towers of the falling side and one of the other side, so the test shows both that the
    // fall takes its own and that it spares the enemy's.
    std::vector<SecProbe*> own{SpawnDeployed<SecProbe>(1, 300), SpawnDeployed<SecProbe>(1, 500)};
    SecProbe* enemy = SpawnDeployed<SecProbe>(-1, 900);
    for (SecProbe* p : own) p->log = &heard;
    enemy->log = &heard;
    engine::SceneObject* attacker = world_->CreateObject("attacker");
    BeHitInfo info(attacker, "E1");
    heard.clear();
    const double fall = engine::Time::time();

    // 5000 is more than the 3000 health, so this one hit is fatal. No frame runs before the time
    // moves on below, so all that is checked until then must happen inside this call.
    t->BeHit(5000, &info);

    std::vector<std::string> order;
    for (const std::string& h : heard)
        if (h.rfind("at ", 0) != 0 && h.rfind("ui ", 0) != 0) order.push_back(h);
    // The secondary towers die one after the other before the main tower announces its own
    // destruction. The reports about the hit itself come last, with the health at 0. The
    // positional and interface sounds are filtered out above because they are not part of this
    // order.
    EXPECT_EQ(order, (std::vector<std::string>{"C4 hit 3000 by '' without attacker", "UnitBeKilled C4",
                                               "C4 hit 3000 by '' without attacker", "UnitBeKilled C4",
                                               "shake 26 0.1 2 6", "MSG_MainTowerDestroy A",
                                               "MainHitedByArmy A E1", "MainTowerHpUpdate A 0"}));
    EXPECT_GT(enemy->health_, 0);
    EXPECT_TRUE(info.isKill);
    EXPECT_EQ(status->uLost, 3);  // the tower and the two probes
    EXPECT_EQ(registry->FindMainTower(1), nullptr);
    EXPECT_EQ(registry->GetTeamATrans2().count(t->gameObject()->GetInstanceID()), 0u);
    EXPECT_TRUE(Active(t->bodyDestroy));
    EXPECT_FALSE(Active(t->body) || Active(t->gunTrans));

    // The reference turns false once the object is destroyed, while the plain pointer would
    // dangle. After the waits below only the reference may be asked.
    engine::Ref<C0> ref(t);
    Seconds(2.5);
    EXPECT_TRUE(ref);
    Seconds(0.1);
    EXPECT_FALSE(ref);
    std::vector<double> at;
    std::vector<std::string> sounds;
    for (size_t i = 0; i < heard.size(); ++i)
        if (heard[i].rfind("at C0_Exp", 0) == 0) {
            sounds.push_back(heard[i]);
            at.push_back(times[i] - fall);
        }
    EXPECT_EQ(sounds, (std::vector<std::string>{"at C0_ExpBegin", "at C0_Exp1", "at C0_Exp1", "at C0_Exp1",
                                                "at C0_Exp1", "at C0_Exp2"}));
    // The first blast follows 1.2 s after the fall and the next three 0.3 s apart; the last sound
    // comes at 2.6 s, when the tower itself goes.
    const double expected[] = {0, 1.2, 1.5, 1.8, 2.1, 2.6};
    ASSERT_EQ(at.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(at[i], expected[i], 1e-6) << sounds[i];
}

TEST_F(MainTower, OffScreenShotsHitAtOnceEveryAttackInterval) {
    C0* t = Tower(1, 3000);
    TestE1* target = SpawnDeployed<TestE1>(-1, 3400);
    Seconds(3.5);  // deploy time, then the search
    ASSERT_EQ(t->attackTarget_(), target->transform());
    EXPECT_TRUE(t->isFiring);
    EXPECT_EQ(target->health_, 40);  // 60 a shot, no flight off screen
    EXPECT_EQ(Heard("at C0_Fire").size(), 1u);
    // The first shot took the target from 100 to 40, so the second one ends the loop.
    const double first = t->lastAttackTime_;
    while (target->health_ > 0) world_->Frame(0.1);
    // The tolerance of 0.06 is just over half of the 0.1 s frame, so a shot one frame early or
    // late fails.
    EXPECT_NEAR(t->lastAttackTime_ - first, 1.1, 0.06);  // the interval passed, on the next frame
    EXPECT_EQ(Heard("at C0_Fire").size(), 2u);
}

TEST_F(MainTower, OnScreenShotsFlyAMissileThatHitsOnArrival) {
    C0* t = Tower(1, 0);
    TestE1* target = SpawnDeployed<TestE1>(-1, 400);
    // Deployed at 3 s; the gun first turns about 37 degrees at 90 a second.
    while (Heard("at C0_Fire").empty() && engine::Time::time() < 5) world_->Frame(0.1);
    ASSERT_EQ(t->attackTarget_(), target->transform());
    // Deployment ends at 3 s and the turn of 36.6 degrees at 90 a second takes about 0.4 s; the
    // rest is the search.
    EXPECT_NEAR(engine::Time::time(), 3.5, 0.15);
    EXPECT_NEAR(t->gunTrans->eulerAngles().z, 360 - 36.6, 1.5);
    std::vector<C0_Missle*> flying;
    // Missiles resting in the pool are inactive, so only active ones count as in flight.
    for (C0_Missle* m : world_->FindObjectsOfType<C0_Missle>())
        if (m->gameObject()->activeInHierarchy()) flying.push_back(m);
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0]->_owner.get(), t);
    EXPECT_EQ(target->health_, 100);  // about 0.3 s of flight from the muzzle
    Seconds(0.5);
    EXPECT_EQ(target->health_, 40);
    EXPECT_FALSE(flying[0]->gameObject()->activeInHierarchy()) << "back in the pool";
}

TEST_F(MainTower, GunReturnsToRestAfterOneAndAHalfAttackIntervalsAndThenWaitsToSway) {
    struct Case {
        float towerX;
        float gunAngle;
        bool tweened;
    } cases[] = {{0, 20, true}, {0, 3, false}, {3000, 20, false}};
    // The three cases are the ways back to rest: on screen a gun at 20 degrees turns slowly, while
    // one at only 3 degrees, or one off screen, is at 0 as soon as the wait ends.
    for (const Case& c : cases) {
        C0* t = Tower(1, c.towerX);
        Seconds(3);
        t->gunTrans->localEulerAngles({0, 0, c.gunAngle});
        // The last aim half a frame ago; the target has just gone.
        t->lastAttackTime_ = engine::Time::time() - 0.05f;
        t->isFiring = true;
        // The last shot is set 0.05 s back, so this reaches 1.15 s, still short of 1.2 intervals;
        // the next 0.1 s makes it 1.25 s.
        Seconds(1.1);
        EXPECT_TRUE(t->waitingRecoverGun) << c.towerX;
        Seconds(0.1);  // past 1.2 intervals
        EXPECT_FALSE(t->waitingRecoverGun);
        if (c.tweened) {
            // Half a second still, then a second's turn (the frame that starts it moves it too).
            EXPECT_EQ(t->nextDoIdleTime, std::numeric_limits<float>::max());
            // The extra frame does a tenth of the one-second turn, so 20 degrees have become 18.
            // After 0.8 s more about 2 are left, and the last 0.1 s brings the gun to 0.
            Seconds(0.5);
            EXPECT_NEAR(GunZ(t), c.gunAngle * 0.9f, 1e-3);
            Seconds(0.8);
            EXPECT_GT(GunZ(t), 1);
            Seconds(0.1);
        }
        EXPECT_NEAR(GunZ(t), 0, 1e-3) << c.towerX << " " << c.gunAngle;
        const float wait = t->nextDoIdleTime - engine::Time::time();
        EXPECT_GE(wait, 3 - 0.1f);
        EXPECT_LE(wait, 5);
        engine::World::DestroyImmediate(t->gameObject());
    }
}

TEST_F(MainTower, IdleSwayGoesUpAboutThreeTimesInTenAndOnlyOnScreen) {
    C0* t = Tower(1, 0);
    Seconds(3);
    int up = 0, down = 0;
    const int runs = 300;
    for (int i = 0; i < runs; ++i) {
        // Stops the sway of the previous run, which would otherwise still be holding or returning
        // and would move the gun after the reset.
        engine::Tweens::Kill(t->gunTrans.get());
        t->gunTrans->localEulerAngles({0, 0, 0});
        const float now = static_cast<float>(engine::Time::time());
        t->DoGunIdleAnim();
        const float next = t->nextDoIdleTime - now;
        EXPECT_GE(next, 11);
        EXPECT_LE(next, 21);
        Seconds(0.5);
        const float z = GunZ(t);
        if (std::abs(z - 15) < 1e-3)
            ++up;
        else if (std::abs(z + 15) < 1e-3)
            ++down;
    }
    // A gun that stopped anywhere but at 15 or -15 is counted in neither total, so it shows up
    // here.
    EXPECT_EQ(up + down, runs);
    // Both limits are exclusive: of 300 runs, 67 to 113 may go up, around the expected 90.
    EXPECT_GT(up, runs * 22 / 100);
    EXPECT_LT(up, runs * 38 / 100);

    // One sway whole: out, the hold, back.
    engine::Tweens::Kill(t->gunTrans.get());
    t->gunTrans->localEulerAngles({0, 0, 0});
    t->DoGunIdleAnim();
    Seconds(11.1);
    EXPECT_NEAR(GunZ(t), 0, 1e-3);

    // Far off screen the call must change nothing: the due time stays, so the sway is tried again
    // later, and no tween starts.
    t->transform()->position({5000, 240, 0});
    const float before = t->nextDoIdleTime;
    t->DoGunIdleAnim();
    EXPECT_EQ(t->nextDoIdleTime, before);
    EXPECT_FALSE(engine::Tweens::IsTweening(t->gunTrans.get()));
}

}  // namespace
