/*
 * Drives gunships and missile aircraft made by the factory through joining, flying, aiming,
 * firing, helping and dying, and checks them against the ordered log in heard, the unit registry
 * and the battle status. Many tests take a gunship that is past its deploy time but has its step
 * switched off, then call FindTarget, Aim, Fire or RecoverGun directly, so that its own step does
 * not interfere. Time moves when a test calls Seconds or Frames. The cases of one test share a
 * world, so the units of a case are destroyed before the next begins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/aircraft/BaseF1.h"
#include "game/battle/units/aircraft/BaseF2.h"
#include "game/battle/units/anim/SpriteFade.h"
#include "game/battle/units/weapons/Bullet.h"
#include "game/battle/units/weapons/BulletManager.h"
#include "game/core/layers/LayerMgr.h"
#include "tests/game/battle/units/aircraft/AircraftFixture.h"

using namespace battle_test;
using engine::Vector3;

namespace {

class Aircraft : public AircraftFixture {
protected:
    // A deployed gunship at x, its gun at x + 36 and its muzzle at x + 76 (facing right); held still
    // (its step off) unless it is to act.
    BaseF1* Gunship(int dir = 1, float x = 0, bool acting = false) {
        BaseF1* f = Make<BaseF1>("F1", dir, x);
        // After 1.6 s the craft is past its 0.5 s join and 1 s deploy time, so it has already
        // flown for a moment; that is why x is put back below while the height it took is kept.
        Deployed();
        if (!acting) {
            f->enabled(false);
            Vector3 p = f->transform()->position();
            p.x = x;
            f->transform()->position(p);
        }
        heard.clear();
        return f;
    }
    static std::vector<std::string> Just(const std::string& s) { return {s}; }
};

// The born sound is expected only for direction 1 and the deploy bar only for a unit tagged Menu,
// so an F2 of direction 1 without the tag gives a sound and no bar, and an enemy F1 without it
// gives silence.
TEST_F(Aircraft, JoinTheirSideAfterHalfASecondAndActAfterTheDeployTime) {
    const LayerMgr& layers = LayerMgr::Inst();
    struct Case {
        const char* code;
        int dir;
        const char* tag;
        float height;
        std::vector<std::string> joined;  // what is heard on joining, in order
    } cases[] = {
        {"F1", 1, "Menu", 260, {"ui F1_Born", "bar F1 1"}},
        {"F1", -1, "", 260, {}},
        {"F2", 1, "", 300, {"ui F2_Born"}},
        {"F2", -1, "Menu", 300, {"bar F2 1"}},
    };
    for (const Case& c : cases) {
        heard.clear();
        const bool a = c.dir == 1;
        BaseAircraft* u = Make<BaseAircraft>(c.code, c.dir, 100, c.tag);
        ASSERT_NE(u, nullptr) << c.code;
        engine::SceneObject* o = u->gameObject();
        const int id = o->GetInstanceID();
        auto& joinedMap = a ? registry->GetTeamATrans2() : registry->GetTeamBTrans2();
        EXPECT_EQ(o->tag(), BaseData::SKY_TAG);
        EXPECT_EQ(o->layer(), a ? layers.Layer_A() : layers.Layer_B());
        EXPECT_EQ(u->transform()->localScale().x, a ? -1 : 1) << "the art faces left";
        EXPECT_EQ(u->ignoreMoveCommand, !a);
        const float y = u->transform()->position().y;
        // The height varies by whole units around the kind's own: for 260, anything from 250 to
        // 269 passes.
        EXPECT_TRUE(y >= c.height - 10 && y <= c.height + 9 && y == std::floor(y)) << y;
        EXPECT_EQ(u->transform()->position().x, 100);
        EXPECT_FALSE(u->enabled());
        EXPECT_TRUE(u->isDeploying_);

        Seconds(0.4);
        EXPECT_FALSE(u->enabled()) << c.code << " " << c.dir;
        EXPECT_EQ(joinedMap.count(id), 0u);
        EXPECT_TRUE(heard.empty());

        Seconds(0.2);
        EXPECT_TRUE(u->enabled());
        EXPECT_EQ(u->enermyLayerMask_, a ? layers.LayerMask_B() : layers.LayerMask_A());
        EXPECT_EQ(joinedMap.count(id), 1u);
        EXPECT_EQ(heard, c.joined) << c.code << " " << c.dir;
        EXPECT_TRUE(u->isDeploying_);

        Seconds(1.0);
        EXPECT_FALSE(u->isDeploying_);
        EXPECT_EQ(u->transform()->position().y, y) << "no gravity, no down force";
        engine::World::DestroyImmediate(o);
    }
}

// The battle ends once before the join at 0.5 s, so the craft is never enabled, and once between
// the join and the end of deploying at 1.5 s, so it is enabled for a while and then switched off.
TEST_F(Aircraft, ABattleOverByTheEndOfADeployStageStopsTheAircraft) {
    struct Case {
        double endsAfter;  // seconds after Init
        bool wasEnabled;
    } cases[] = {{0.3, false}, {1.0, true}};
    for (const Case& c : cases) {
        engine::World::DestroyImmediate(status->gameObject());  // a battle under way again
        status = FightStatusDataMgr::inst();
        BaseF1* f = Make<BaseF1>("F1", 1, 0);
        bool enabledOnce = false;
        // Twenty steps of 0.1 s run past both stages; 0.3 s ends the battle before step 3 and 1.0
        // s before step 10.
        for (int i = 0; i < 20; ++i) {
            if (i == std::lround(c.endsAfter * 10)) status->FinishBattle(BattleResult::Win);
            Seconds(0.1);
            enabledOnce = enabledOnce || f->enabled();
        }
        EXPECT_EQ(enabledOnce, c.wasEnabled) << c.endsAfter;
        EXPECT_FALSE(f->enabled());
        EXPECT_TRUE(f->isForceStop);
        EXPECT_TRUE(f->isDeploying_) << "it never acts";
        engine::World::DestroyImmediate(f->gameObject());
    }
}

TEST_F(Aircraft, AreNeverPressedDown) {
    BaseF1* f = Gunship();
    engine::RigidBody2D* body = f->mRigidbody();
    ASSERT_NE(body, nullptr);
    body->bodyType(engine::RigidbodyType2D::Dynamic);  // a body forces would move
    // With gravity off as well, a change of height would have to come from the stop or the down
    // force.
    body->gravityScale(0);
    const float y = f->transform()->position().y;
    f->ForceStop(true);
    EXPECT_TRUE(f->isForceStop);
    f->AddDownForce();
    f->ForceStop(false);
    EXPECT_FALSE(f->isForceStop);
    Seconds(0.5);
    EXPECT_EQ(body->velocity().y, 0);
    EXPECT_EQ(f->transform()->position().y, y);
}

TEST_F(Aircraft, KeepTheirTargetThroughFindTargetAndSearchOnlyWithoutOne) {
    BaseF1* f = Gunship();
    TestE1* far = SpawnDeployed<TestE1>(-1, 2000);
    TestE1* near = SpawnDeployed<TestE1>(-1, 200);
    // The farther enemy is set by hand: FindTarget must keep it although another stands at 200,
    // and pick the nearer one once the target is null.
    f->attackTarget_(far->transform());
    f->FindTarget();
    EXPECT_EQ(f->attackTarget_(), far->transform());
    f->attackTarget_(nullptr);
    f->FindTarget();
    EXPECT_EQ(f->attackTarget_(), near->transform());
}

TEST_F(Aircraft, DieWithTheirBurstAndSoundOutOfTheRegistryAndAreDestroyed) {
    // A dead craft of direction 1 counts as a loss and one of direction -1 as a kill.
    struct Case {
        const char* code;
        int dir;
        int lost, kills;
    } cases[] = {{"F1", 1, 1, 0}, {"F2", -1, 0, 1}};
    for (const Case& c : cases) {
        BaseAircraft* u = Make<BaseAircraft>(c.code, c.dir, 300);
        Deployed();
        // Id and position are read before the hit, because the registry and the log are checked
        // against them after the craft has died.
        const int id = u->gameObject()->GetInstanceID();
        const Vector3 at = u->transform()->position();
        status->uLost = status->uKills = 0;
        killed.clear();
        heard.clear();
        engine::SceneObject* attacker = world_->CreateObject("attacker");
        BeHitInfo info(attacker, "E1");
        u->BeHit(100000, &info);
        EXPECT_TRUE(info.isKill);
        EXPECT_EQ(killed, std::vector<BaseBody*>{u});
        EXPECT_EQ(status->uLost, c.lost);
        EXPECT_EQ(status->uKills, c.kills);
        EXPECT_EQ((c.dir == 1 ? registry->GetTeamATrans2() : registry->GetTeamBTrans2()).count(id), 0u);
        char burst[64];
        std::snprintf(burst, sizeof burst, "burst F %g %g", at.x, at.y);
        EXPECT_EQ(Heard("burst"), Just(burst));
        EXPECT_EQ(Heard("at " + std::string(c.code)), Just("at " + std::string(c.code) + "_Exp"));
        // The object outlives the hit and goes within the next frame, when the Ref reads null.
        engine::Ref<engine::SceneObject> gone(u->gameObject());
        Frames(1);
        EXPECT_FALSE(gone.get()) << c.code;
    }
}

TEST_F(Aircraft, OnlyTeamBTurnsToHelpAndTheFadeHelperIsAddedOnce) {
    BaseF1* a = Gunship(1);
    BaseF1* b = Gunship(-1, 400);
    // Turned round first, so that HelpTeammate has something to undo; the other craft must keep
    // both its direction and its target.
    b->ResetDirection(1);
    TestE1* e = SpawnDeployed<TestE1>(-1, 200);
    a->attackTarget_(e->transform());
    a->HelpTeammate();
    b->HelpTeammate();
    EXPECT_EQ(a->direction_, 1);
    EXPECT_EQ(a->attackTarget_(), e->transform());
    EXPECT_EQ(b->direction_, -1);
    EXPECT_EQ(b->transform()->localScale().x, 1);

    a->Hide(true);
    a->Hide(false);
    EXPECT_EQ(a->gameObject()->GetComponents<SpriteFadeHelper>().size(), 1u);
}

// CalAng is static and needs no unit. Facing right, a target at (100, 100) gives 45; facing left,
// (-100, 100) gives -45, since the slope is 100 / -100. A target behind, a direction of 0 or a
// target on the gun gives 0.
TEST_F(Aircraft, GunAnglesPointAtTheTargetWithinTheirLimits) {
    struct Case {
        Vector3 to;
        int dir;
        float f1, f2;
    } cases[] = {
        {{0, -100, 0}, 1, -90, -90},  // straight below
        {{0, -100, 0}, -1, 90, 90},     {{100, 100, 0}, 1, 45, 45},    {{100, -100, 0}, 1, -45, -45},
        {{-100, 100, 0}, -1, -45, -45}, {{-100, -100, 0}, -1, 45, 45}, {{-100, -100, 0}, 1, 0, 0},  // behind
        {{100, 0, 0}, 0, 0, 0},                                                                     // no side
        {{0, 0, 0}, 1, 0, 0},  // on the gun
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(BaseF1::CalAng({}, c.to, c.dir), c.f1, 1e-4) << c.to.x << "," << c.to.y << " " << c.dir;
        EXPECT_NEAR(BaseF2::CalAng({}, c.to, c.dir), c.f2, 1e-4);
    }
}

TEST_F(Aircraft, FlyAtTheirSpeedHoverWhileTheyHoldATargetAndFlyOnWhenItDies) {
    BaseF1* f = Gunship(1, -600, true);
    // Read after deploying, since the craft has already moved from -600 by then; at speed 120 it
    // then covers 120 in one second.
    const float x0 = f->transform()->position().x;
    Seconds(1);
    EXPECT_NEAR(f->transform()->position().x - x0, 120, 1);
    EXPECT_TRUE(f->ifWalking_);

    // 250 ahead lies within the range of 300, and the raised health keeps the target alive under
    // fire until it is destroyed below.
    TestE1* e = SpawnDeployed<TestE1>(-1, f->transform()->position().x + 250);
    e->health_ = 100000;
    Seconds(0.5);
    EXPECT_EQ(f->attackTarget_(), e->transform());
    EXPECT_FALSE(f->ifWalking_);
    const float hover = f->transform()->position().x;
    Seconds(1);
    EXPECT_EQ(f->transform()->position().x, hover);
    EXPECT_FALSE(Heard("at F1_Fire").empty());

    e->SelfDestroy();
    Seconds(0.2);
    EXPECT_TRUE(f->ifWalking_);
    EXPECT_GT(f->transform()->position().x, hover);
    // Fails only for a turn that is still running with the gun already at 0; no turn, or one under
    // way from a raised angle, passes.
    EXPECT_FALSE(engine::Tweens::IsTweening(f->gunTrans.get()) && f->gunTrans->localEulerAngles().z == 0);
}

TEST_F(Aircraft, ChecksBeforeAnAimDropTheTargetWithoutAShot) {
    // Range is measured from the craft's centre: 1.2 × 300 = 360, so 359 is kept and 360 is
    // dropped. Being ahead is measured from the gun at 36, so a target at 30 is lost although it
    // is in front of the centre.
    struct Case {
        const char* name;
        float x;
        int side;
        bool inactive, wall, kept;
    } cases[] = {
        {"ahead", 200, -1, false, false, true},
        {"behind the gun, ahead of the centre", 30, -1, false, false, false},
        {"just inside 1.2 ranges", 359, -1, false, false, true},
        {"at 1.2 ranges", 360, -1, false, false, false},
        {"inactive", 200, -1, true, false, false},
        {"on the own layer", 200, 1, false, false, false},
        {"behind terrain", 200, -1, false, true, false},
    };
    for (const Case& c : cases) {
        BaseF1* f = Gunship();
        // With no turning time the shot falls inside Aim itself, so its outcome can be read right
        // after the call.
        f->aimSpd = 0;
        TestE1* e = SpawnDeployed<TestE1>(c.side, c.x);
        engine::SceneObject* wall = nullptr;
        if (c.wall) {
            wall = world_->CreateObject("wall");
            wall->layer(LayerMgr::Inst().Layer_Terrain());
            wall->transform()->position({120, 100, 0});
            // Covers x 115 to 125 and y 50 to 150, across the line from the gun at about 260 down
            // to the target.
            wall->AddComponent<engine::BoxCollider2D>()->size({10, 100});
        }
        f->attackTarget_(e->transform());
        if (c.inactive) e->gameObject()->SetActive(false);
        const float last = f->lastAttackTime_;
        heard.clear();
        f->Aim();
        EXPECT_EQ(f->attackTarget_() != nullptr, c.kept) << c.name;
        EXPECT_EQ(f->lastAttackTime_ != last, c.kept) << c.name;
        EXPECT_EQ(Heard("at F1_Fire").size(), c.kept ? 1u : 0u) << c.name;
        engine::World::DestroyImmediate(f->gameObject());
        engine::World::DestroyImmediate(e->gameObject());
        if (wall) engine::World::DestroyImmediate(wall);
    }
}

// Aim starts a turn at 90 degrees a second, about 0.6 s for 56 degrees, and the shot waits for its
// end. Changing the target during it, killing it or destroying it must cancel the shot, and after
// a switch the new target is not hit in its place.
TEST_F(Aircraft, AnAimWhoseTurnOutlivesItsTargetFiresNothing) {
    enum class During { Nothing, Switch, Kill, Destroy };
    for (During d : {During::Nothing, During::Switch, During::Kill, During::Destroy}) {
        BaseF1* f = Gunship();
        TestE1* e = SpawnDeployed<TestE1>(-1, 200);
        TestE1* other = SpawnDeployed<TestE1>(-1, 220);
        f->attackTarget_(e->transform());
        f->Aim();
        ASSERT_TRUE(engine::Tweens::IsTweening(f->gunTrans.get())) << "a turn of about 56 degrees";
        EXPECT_TRUE(Heard("at F1_Fire").empty());
        if (d == During::Switch) f->attackTarget_(other->transform());
        if (d == During::Kill) e->SelfDestroy();
        if (d == During::Destroy) engine::World::DestroyImmediate(e->gameObject());
        Seconds(1.5);
        const bool fired = d == During::Nothing;
        EXPECT_EQ(Heard("at F1_Fire").size(), fired ? 1u : 0u) << static_cast<int>(d);
        EXPECT_EQ(other->health_, 100);
        if (fired) {
            EXPECT_EQ(e->health_, 70);
        }
        engine::World::DestroyImmediate(f->gameObject());
        engine::World::DestroyImmediate(other->gameObject());
        if (d != During::Destroy) engine::World::DestroyImmediate(e->gameObject());
    }
}

TEST_F(Aircraft, ATurnSpeedOfZeroOrLessAimsAtOnce) {
    for (float speed : {90.0f, 0.0f, -90.0f}) {
        BaseF1* f = Gunship();
        f->aimSpd = speed;
        TestE1* e = SpawnDeployed<TestE1>(-1, 200);
        f->attackTarget_(e->transform());
        f->Aim();
        const bool atOnce = speed <= 0;
        EXPECT_EQ(Heard("at F1_Fire").size(), atOnce ? 1u : 0u) << speed;
        EXPECT_EQ(engine::Tweens::IsTweening(f->gunTrans.get()), !atOnce);
        if (atOnce) {
            const Vector3 g = f->gunTrans->position(), t = e->transform()->position();
            // CalAng gives a negative angle for a target below, while eulerAngles reads from 0 to
            // 360, so about -56 shows up as about 304.
            EXPECT_NEAR(f->gunTrans->eulerAngles().z, 360 + BaseF1::CalAng({g.x, g.y, 0}, {t.x, t.y, 0}, 1),
                        1e-3);
        }
        engine::World::DestroyImmediate(f->gameObject());
        engine::World::DestroyImmediate(e->gameObject());
    }
}

TEST_F(Aircraft, BurstsShowOnScreenOnlyAndAlwaysHitWhenTheBulletsWouldArrive) {
    struct Case {
        float x;
        int attackCnt;
        bool seen;
        int lines;
        float health;  // after the bullets' flight
    } cases[] = {
        {0, 2, true, 1, 70},      // two bullets of 15, one line at once and one a moment later
        {3000, 2, false, 0, 70},  // off screen
        {0, 0, true, 1, 70},      // no shots a burst: one shot of the whole attack, not NaN
    };
    for (const Case& c : cases) {
        BaseF1* f = Gunship(1, c.x);
        // The row's attack is 30: a burst count of 2 makes 15 a bullet, and 0 must give one shot
        // of 30 instead of a division by zero.
        f->attackCnt = c.attackCnt;
        TestE1* e = SpawnDeployed<TestE1>(-1, c.x + 200);
        f->attackTarget_(e->transform());
        // Fire is called without Aim, so the target it was aimed at is filled in by hand.
        f->targetBeforeFire = e->transform();
        const int round = f->FireBulletRoundIdx;
        int linesBefore = 0;
        // Lines from earlier cases may still be active in the pool, so they are counted first and
        // subtracted; an entry may be null.
        for (const auto& b : BulletManager::_instance()->shortBullets())
            linesBefore += b && b->gameObject()->activeSelf();
        f->Fire();
        int lines = 0;
        for (const auto& b : BulletManager::_instance()->shortBullets())
            lines += b && b->gameObject()->activeSelf();
        EXPECT_EQ(lines - linesBefore, c.lines) << c.x;
        // The round count, flash and shells depend on being on screen, but the firing sound and
        // the damage come either way.
        EXPECT_EQ(f->FireBulletRoundIdx, round + (c.seen ? 1 : 0));
        EXPECT_EQ(Heard("flash"), c.seen ? Just("flash Explosion_F1 1 1") : std::vector<std::string>{});
        const Vector3 m = f->firePos->position();
        char shells[64];
        std::snprintf(shells, sizeof shells, "shells %g %g 3 3 1 1", m.x - 10, m.y);
        EXPECT_EQ(Heard("shells"), c.seen ? Just(shells) : std::vector<std::string>{});
        EXPECT_EQ(Heard("at"), Just("at F1_Fire"));
        EXPECT_EQ(e->health_, 100) << "the bullets are still on their way";
        Seconds(0.3);
        EXPECT_EQ(e->health_, c.health) << c.x << " " << c.attackCnt;
        engine::World::DestroyImmediate(f->gameObject());
        engine::World::DestroyImmediate(e->gameObject());
    }
}

TEST_F(Aircraft, MissingBulletLinesAreReportedOnceAndTheShotsStillHit) {
    BaseF1* f = Gunship();
    TestE1* e = SpawnDeployed<TestE1>(-1, 200);
    engine::Resources::SetContentDir((dir_ / "content").string());  // no line templates there
    TakeErrors();
    for (int shot = 0; shot < 2; ++shot) {
        f->attackTarget_(e->transform());
        f->targetBeforeFire = e->transform();
        f->Fire();
        Seconds(0.3);
    }
    EXPECT_EQ(e->health_, 40);
    int reports = 0;
    for (const std::string& err : TakeErrors()) reports += err.find("BulletManager") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(Aircraft, TheGunGoesBackToRestAfterHalfASecondOnScreenAndAtOnceOffScreen) {
    struct Case {
        float x, angle;
        bool turns;
    } cases[] = {{0, 40, true}, {0, 3, false}, {3000, 40, false}};
    // A turn back is due only for a large enough angle on screen: 40 degrees waits and turns,
    // while 3 degrees, or 40 off screen at 3000, drops to 0 inside the call.
    for (const Case& c : cases) {
        BaseF1* f = Gunship(1, c.x);
        f->gunTrans->localEulerAngles({0, 0, c.angle});
        f->RecoverGun();
        if (!c.turns) {
            EXPECT_EQ(f->gunTrans->localEulerAngles().z, 0) << c.x << " " << c.angle;
        } else {
            Seconds(0.5);
            EXPECT_NEAR(f->gunTrans->localEulerAngles().z, c.angle, 1e-3);
            Seconds(0.6);
            EXPECT_NEAR(f->gunTrans->localEulerAngles().z, 0, 1e-3);
        }
        engine::World::DestroyImmediate(f->gameObject());
    }
}

}  // namespace
