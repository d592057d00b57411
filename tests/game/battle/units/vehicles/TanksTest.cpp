#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/vehicles/T2Missle.h"
#include "game/battle/units/vehicles/Tanks.h"
#include "game/battle/units/weapons/BulletManager.h"
#include "game/core/util/Util.h"
#include "tests/game/battle/units/vehicles/VehiclesFixture.h"

using namespace battle_test;
using engine::Vector3;

namespace {

class Tanks : public VehiclesFixture {
protected:
    template <typename T = BaseTank>
    T* Make(const std::string& code, int dir = 1, float x = 0) {
        engine::SceneObject* o = BaseBodyMaker::inst().CreateUnit(code, "", 1, dir, {x, 0, 0});
        return o ? o->GetComponent<T>() : nullptr;
    }
    // Deployed: past the 0.5 s stand and the deploy time of 2 s.
    template <typename T = BaseTank>
    T* Ready(const std::string& code, int dir = 1, float x = 0) {
        T* t = Make<T>(code, dir, x);
        Seconds(2.6);
        heard.clear();
        return t;
    }
    static float GunZ(BaseTank* t) { return t->gunTrans->eulerAngles().z; }
};

}  // namespace

TEST_F(Tanks, GunAngles) {
    const float a60 = 60, a20 = 20;
    struct Case {
        const char* kind;
        float (*calAng)(Vector3, Vector3, int);
        Vector3 tar;
        int dir;
        float angle;
    } cases[] = {
        {"T1 level ahead", &BaseT1::CalAng, {100, 0, 0}, 1, 0},
        {"T1 up ahead", &BaseT1::CalAng, {100, 100, 0}, 1, 45},
        {"T1 down ahead", &BaseT1::CalAng, {100, -100, 0}, 1, -45},
        {"T1 up ahead, facing left", &BaseT1::CalAng, {-100, 100, 0}, -1, -45},
        {"T1 down ahead, facing left", &BaseT1::CalAng, {-100, -100, 0}, -1, 45},
        {"T1 behind", &BaseT1::CalAng, {-100, 100, 0}, 1, 0},
        {"T1 straight above", &BaseT1::CalAng, {0, 100, 0}, 1, 90},
        {"T1 on the gun", &BaseT1::CalAng, {0, 0, 0}, 1, 0},
        {"T2 60 up, not limited", &BaseT2::CalAng, {100, 100 * std::tan(a60 * 3.14159265f / 180), 0}, 1, 60},
        {"T3 60 up, limited", &BaseT3::CalAng, {100, 100 * std::tan(a60 * 3.14159265f / 180), 0}, 1, 25},
        {"T3 60 up facing left",
         &BaseT3::CalAng,
         {-100, 100 * std::tan(a60 * 3.14159265f / 180), 0},
         -1,
         -25},
        {"T3 60 down", &BaseT3::CalAng, {100, -100 * std::tan(a60 * 3.14159265f / 180), 0}, 1, -25},
        {"T3 under the limit", &BaseT3::CalAng, {100, 100 * std::tan(a20 * 3.14159265f / 180), 0}, 1, 20},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.calAng({0, 0, 0}, c.tar, c.dir), c.angle, 1e-3) << c.kind;
    // Each kind has slots of its own name: scripts patch one kind without the others.
    engine::LuaHost::Instance().Run(R"(patch.set("BaseT3", "CalAng", function(cur, tar, dir) return 7 end))",
                                    "patch");
    EXPECT_EQ(BaseT3::CalAng({0, 0, 0}, {100, 100, 0}, 1), 7);
    EXPECT_NEAR(BaseT1::CalAng({0, 0, 0}, {100, 100, 0}, 1), 45, 1e-3);
}

TEST_F(Tanks, LeavesAreTheirFamilies) {
    struct Case {
        const char* leaf;
        const char* code;
    } cases[] = {{"T1_1", "T1"}, {"T1_2", "T1"}, {"T1_3", "T1"}, {"T1_4", "T1"}, {"T2_1", "T2"},
                 {"T2_2", "T2"}, {"T2_4", "T2"}, {"T3_1", "T3"}, {"T3_3", "T3"}, {"T3_4", "T3"}};
    for (const Case& c : cases) {
        engine::SceneObject* o = world_->CreateObject(c.leaf);
        auto* t = dynamic_cast<BaseTank*>(o->AddComponent(c.leaf));
        ASSERT_NE(t, nullptr) << c.leaf;
        t->Init(1, 1, "");
        EXPECT_EQ(t->UnitCode(), c.code) << c.leaf;
        EXPECT_EQ(t->transform()->localScale().x, -1) << c.leaf << ": the art faces left";
        engine::World::DestroyImmediate(o);
    }
}

// One aim of a tank at a target 300 ahead and 100 up: when the shot comes and how the gun stands.
TEST_F(Tanks, TurretSwingsOnScreenAndSnapsOffScreenOrWithoutTurretSpeed) {
    const float up = std::atan(100.0f / 300.0f) * 57.29578f;  // from the gun, as the gun stands
    struct Case {
        const char* name;
        float x;
        float aimSpd;
        float gunStart;  // world z before the aim
        bool atOnce;
    } cases[] = {
        {"on screen, far from the aim", 0, 60, 0, false},
        {"on screen, within 5 degrees", 0, 60, up - 4, true},
        {"off screen", -1600, 60, 0, true},
        {"no turret speed", 0, 0, 0, true},
        {"a negative turret speed", 0, -30, 0, true},
    };
    for (const Case& c : cases) {
        BaseT1* t = Ready<BaseT1>("T1", 1, c.x);
        t->aimSpd = c.aimSpd;
        t->gunTrans->eulerAngles({0, 0, c.gunStart});
        const Vector3 gun = t->gunTrans->position();
        TestE1* e = SpawnDeployed<TestE1>(-1, gun.x + 300);
        e->transform()->position({gun.x + 300, gun.y + 100, 0});
        t->attackTarget_(e->transform());
        t->lastAttackTime_ = -100;
        t->Aim();
        EXPECT_EQ(Heard("at T1_Fire").size(), c.atOnce ? 1u : 0u) << c.name;
        EXPECT_EQ(engine::Tweens::IsTweening(t->gunTrans.get()), !c.atOnce) << c.name;
        if (!c.atOnce) {
            Seconds(up / c.aimSpd - 0.1);
            EXPECT_TRUE(Heard("at T1_Fire").empty()) << c.name;
            Seconds(0.2);
            EXPECT_EQ(Heard("at T1_Fire").size(), 1u) << c.name;
        }
        EXPECT_NEAR(GunZ(t), up, 0.01) << c.name;
        engine::World::DestroyImmediate(e->gameObject());
        engine::World::DestroyImmediate(t->gameObject());
    }
}

TEST_F(Tanks, ANewAimKillsTheRunningSwingAndTheTurnToTheLeftReadsBackInFullCircle) {
    BaseT1* t = Ready<BaseT1>("T1", -1, 0);
    const Vector3 gun = t->gunTrans->position();
    TestE1* e = SpawnDeployed<TestE1>(1, gun.x - 300);
    e->transform()->position({gun.x - 300, gun.y + 300, 0});
    t->attackTarget_(e->transform());
    t->Aim();  // 45 degrees up to the left: -45, 0.75 s
    Seconds(0.3);
    e->transform()->position({gun.x - 300, gun.y - 300, 0});
    t->Aim();  // now 45 down: the first swing never fires
    Seconds(1.5);
    EXPECT_EQ(Heard("at T1_Fire").size(), 1u);
    EXPECT_NEAR(GunZ(t), 45, 0.01);
    e->transform()->position({gun.x - 300, gun.y + 300, 0});
    t->gunTrans->eulerAngles({0, 0, -45});
    EXPECT_NEAR(GunZ(t), 315, 0.01) << "angles read back in [0, 360)";
    heard.clear();
    t->Aim();  // 315 is the aim of -45: aligned, fires at once
    EXPECT_EQ(Heard("at T1_Fire").size(), 1u);
}

// A gun tank's shot: the damage always lands after the shells' flight; what shows and sounds
// depends on the kind and on whether either end is on screen.
TEST_F(Tanks, ShellBursts) {
    struct Case {
        const char* name;
        const char* code;
        float x;
        int attackCnt;
        std::vector<std::string> flashes, sounds;
        float casingsBehind;  // 0: no casings
        int shells;
    } cases[] = {
        {"T1 on screen", "T1", 0, 4, {"flash Explosion 1 1"}, {"at T1_Fire"}, 10, 4},
        {"T1 off screen", "T1", -1600, 4, {}, {"at T1_Fire"}, 0, 4},
        {"T2 on screen", "T2", 0, 4, {"flash Explosion_T2 1 1"}, {"at T2_Fire"}, 18, 4},
        {"T2 off screen", "T2", -1600, 4, {}, {}, 0, 4},
        {"T1 without a shell count", "T1", 0, 0, {"flash Explosion 1 1"}, {"at T1_Fire"}, 10, 1},
    };
    for (const Case& c : cases) {
        BaseTank* t = Ready(c.code, 1, c.x);
        t->attackCnt = c.attackCnt;
        const Vector3 muzzle = t->firePos->position();
        TestE1* e = SpawnDeployed<TestE1>(-1, muzzle.x + 320);
        e->transform()->position({muzzle.x + 320, muzzle.y, 0});
        const float full = e->health_;
        t->attackTarget_(e->transform());
        t->Aim();
        EXPECT_EQ(Heard("flash"), c.flashes) << c.name;
        EXPECT_EQ(Heard("at"), c.sounds) << c.name;
        const auto casings = Heard("shells");
        ASSERT_EQ(casings.size(), c.casingsBehind > 0 ? 1u : 0u) << c.name;
        if (!casings.empty()) {
            const Vector3 from = t->firePos->position(), at = from - t->firePos->right() * c.casingsBehind;
            float x = 0, y = 0;
            int s1 = 0, s2 = 0, e1 = 0, e2 = 0;
            ASSERT_EQ(std::sscanf(casings[0].c_str(), "shells %f %f %d %d %d %d", &x, &y, &s1, &s2, &e1, &e2),
                      6);
            EXPECT_NEAR(x, at.x, 0.01) << c.name;
            EXPECT_NEAR(y, at.y, 0.01) << c.name;
            EXPECT_EQ(std::vector<int>({s1, s2, e1, e2}), std::vector<int>({3, 3, c.shells, c.shells}))
                << c.name;
        }
        EXPECT_EQ(t->FireBulletRoundIdx, c.casingsBehind > 0 ? 1 : 0) << c.name << ": a tracer burst";
        // 320 / 1600 = 0.2 s of flight.
        Seconds(0.1);
        EXPECT_EQ(e->health_, full) << c.name;
        Seconds(0.2);
        EXPECT_FLOAT_EQ(e->health_, full - t->attack_ * t->AtkSc1) << c.name;
        engine::World::DestroyImmediate(e->gameObject());
        engine::World::DestroyImmediate(t->gameObject());
    }
}

// A 12 degree ramp from x 200 to 800, then a plateau: the tank drives up along the slope, neither
// sinking into it nor leaving it, and comes out on top.
TEST_F(Tanks, ClimbsARampWithoutSinkingOrHopping) {
    const float slope = std::tan(12 * 3.14159265f / 180);
    const float top = 600 * slope;
    engine::SceneObject* ramp = world_->CreateObject("Ramp");
    ramp->layer(LayerMgr::Inst().Layer_Terrain());
    ramp->AddComponent<engine::PolygonCollider2D>()->points(
        {{200, 0}, {800, top}, {1400, top}, {1400, -1}, {200, -1}});
    auto surface = [&](float x) { return x < 200 ? 0 : x < 800 ? (x - 200) * slope : top; };
    BaseT1* t = Ready<BaseT1>("T1", 1, 0);
    t->moveSpeed = 110;  // the shipped table's
    float lowest = 0, highest = 0, tilt = 0;
    for (int i = 0; i < 400 && t->transform()->position().x < 1100; ++i) {
        world_->Frame(1.0 / 30.0);
        const Vector3 p = t->transform()->position();
        // The hull's lower corners against the ground under them.
        for (float side : {-50.0f, 50.0f}) {
            const Vector3 c = t->transform()->TransformPoint({side, 0, 0});
            const float gap = c.y - surface(c.x);
            lowest = std::min(lowest, gap);
            highest = std::max(highest, p.x > 300 && p.x < 700 ? gap : 0.0f);
        }
        if (p.x > 400 && p.x < 600) tilt = t->transform()->eulerAngles().z;
    }
    EXPECT_GT(t->transform()->position().x, 1100) << "it climbed at its speed";
    EXPECT_NEAR(t->transform()->position().y, top, 3) << "on the plateau";
    EXPECT_GT(lowest, -3) << "sank into the ground";
    EXPECT_LT(highest, 4) << "left the slope";
    EXPECT_NEAR(tilt > 180 ? tilt - 360 : tilt, 12, 2) << "the hull lies along the slope";
}

// Giving up the target while the aim swing runs: the gun tanks kill the swing first, the heavy
// tank lets it end and fire (it still holds the target) while its return waits.
TEST_F(Tanks, TheReturnToRestKillsTheSwingExceptOnTheHeavyTank) {
    struct Case {
        const char* code;
        bool swingFires;
    } cases[] = {{"T1", false}, {"T2", true}};
    for (const Case& c : cases) {
        BaseTank* t = Ready(c.code, 1, 0);
        t->enabled(false);  // these steps only
        const Vector3 gun = t->gunTrans->position();
        TestE1* e = SpawnDeployed<TestE1>(-1, gun.x + 300);
        e->transform()->position({gun.x + 300, gun.y + 100, 0});
        t->attackTarget_(e->transform());
        t->Aim();  // 18.4 degrees: 0.31 s
        Seconds(0.2);
        t->RecoverGun();  // 12 degrees out: not at rest
        Seconds(0.2);
        EXPECT_EQ(Heard("at").size(), c.swingFires ? 1u : 0u) << c.code;
        Seconds(1.4);  // the return: 0.5 s wait, 1 s turn
        EXPECT_TRUE(Util::IsSmallAngle(t->gunTrans->localEulerAngles().z)) << c.code;
        EXPECT_FALSE(engine::Tweens::IsTweening(t->gunTrans.get())) << c.code;
        engine::World::DestroyImmediate(e->gameObject());
        engine::World::DestroyImmediate(t->gameObject());
    }
}

// The gun moved ahead of the hull's centre: a target between them is ahead of the hull, which
// finds it, but behind the gun, which drops it.
TEST_F(Tanks, ATargetBehindTheGunIsDroppedEvenAheadOfTheHull) {
    BaseT1* t = Ready<BaseT1>("T1", 1, 0);
    t->enabled(false);
    t->gunTrans->localPosition({-30, 37, 0});  // the art faces left: 30 ahead
    TestE1* e = SpawnDeployed<TestE1>(-1, 20);
    t->attackTarget_(e->transform());
    t->Aim();
    EXPECT_EQ(t->attackTarget_(), nullptr);
    EXPECT_TRUE(Heard("at").empty());
}

// A held target stops the drive; a force stop stops it too but leaves the aiming alone.
TEST_F(Tanks, DrivesWithoutATargetAndHoldsStillWithOne) {
    struct Case {
        const char* name;
        bool forceStop, target;
        float moved;
        bool fires;
    } cases[] = {
        {"no target", false, false, 50, false},
        {"force-stopped", true, false, 0, false},
        {"a target ahead", false, true, 0, true},
        {"force-stopped with a target", true, true, 0, true},
    };
    for (const Case& c : cases) {
        BaseT1* t = Ready<BaseT1>("T1", 1, -800);
        if (c.forceStop) t->ForceStop(true);
        TestE1* e = c.target ? SpawnDeployed<TestE1>(-1, -500) : nullptr;
        if (e) t->attackTarget_(e->transform());
        const float x0 = t->transform()->position().x;
        Seconds(1);
        EXPECT_NEAR(t->transform()->position().x - x0, c.moved, 3) << c.name;
        EXPECT_EQ(!Heard("at T1_Fire").empty(), c.fires) << c.name;
        if (e) engine::World::DestroyImmediate(e->gameObject());
        engine::World::DestroyImmediate(t->gameObject());
    }
}
