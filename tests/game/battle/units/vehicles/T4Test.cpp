#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/vehicles/T4.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "tests/game/battle/units/vehicles/VehiclesFixture.h"
#include "tests/game/core/support/MainCamera.h"

using namespace battle_test;

namespace {

// T4: two missiles a salvo, one salvo every 2 s, a splash of 60 on at most 2 bodies, range 500
// beyond 100, the launcher 60 degrees a second.
constexpr const char* kT4Rows =
    R"({"attrOrd": "UDC,DpTm,AtkType,Atk,AtkCnt,DmgRng,DmgEffCnt,AtkSpd,AtkRngMin,AtkRngMax,AimSpd,MovSpd,Hp,AtkSc1,AtkSc2,AtkSc3,AtkSc4",
    "attr": {
      "E1": "1,1,3,5,1,0,1,4,0,240,180,90,100,1,0.5,0.6,0.5",
      "J1": "1,1,1,15,1,0,1,4,0,240,180,90,600,1,0.5,0.5,0.5",
      "T4": "2,2,3,50,2,60,2,0.5,100,500,60,100,245,1,1.2,0.8,1"}})";

class T4Test : public VehiclesFixture {
protected:
    void SetUp() override {
        VehiclesFixture::SetUp();
        Package({{"unitBasicAttr", kT4Rows}});
        UnitBasicAttrMgr::ManualReload();
        engine::LuaHost::Instance().Run(R"(
            patch.set("ExplosionManager", "MakeExplosionAtPoint", function(pos)
                heard(string.format("boom %g %g", pos.x, pos.y))
            end)
        )",
                                        "t4 test");
    }

    T4_3* MakeT4(int dir, float x) {
        engine::SceneObject* o = BaseBodyMaker::inst().CreateUnit("T4", "", 1, dir, {x, 0, 0});
        return o ? o->GetComponent<T4_3>() : nullptr;
    }
    // Explosion points heard since the log was cleared.
    std::vector<engine::Vector2> Booms() const {
        std::vector<engine::Vector2> out;
        for (const std::string& s : Heard("boom")) {
            engine::Vector2 p;
            std::sscanf(s.c_str(), "boom %f %f", &p.x, &p.y);
            out.push_back(p);
        }
        return out;
    }
};

}  // namespace

TEST_F(T4Test, ElevationFollowsTheTargetAndTheBodyTilt) {
    T4_3* t = MakeT4(1, 0);
    ASSERT_TRUE(t && t->gunTrans && t->zhijiaTrans) << "the template has gun and zhijia";
    struct Case {
        const char* name;
        int dir;
        float tilt;  // the body's world z rotation
        engine::Vector3 gun, target;
        float angle;
    } cases[] = {
        {"level target", 1, 0, {0, 50, 0}, {300, 50, 0}, -10},
        {"target below", -1, 0, {0, 50, 0}, {-300, 0, 0}, -10},
        {"45 degrees ahead, facing right", 1, 0, {0, 0, 0}, {200, 200, 0}, -55},
        {"45 degrees ahead, facing left", -1, 0, {0, 0, 0}, {-200, 200, 0}, -55},
        {"straight above", 1, 0, {0, 0, 0}, {0, 300, 0}, -90},
        {"behind counts as level", 1, 0, {0, 0, 0}, {-200, 200, 0}, -10},
        {"nose up 20, facing right: added", 1, 20, {0, 0, 0}, {200, 200, 0}, -35},
        {"nose down 20 (340), facing right", 1, 340, {0, 0, 0}, {200, 200, 0}, -75},
        {"tilt 20, facing left: subtracted", -1, 20, {0, 0, 0}, {-200, 200, 0}, -75},
        {"clamped at -90", 1, -50, {0, 0, 0}, {200, 200, 0}, -90},
        {"clamped at -10", 1, 30, {0, 0, 0}, {300, 0, 0}, -10},
    };
    for (const Case& c : cases) {
        t->direction_ = c.dir;
        t->transform()->eulerAngles({0, 0, c.tilt});
        EXPECT_NEAR(t->CalcGunAngle(c.gun, c.target), c.angle, 1e-3) << c.name;
    }
    EXPECT_EQ(T4_3::CalAng({0, 0, 0}, {100, -100, 0}, -1), 0) << "behind when facing left";
    EXPECT_NEAR(T4_3::CalAng({0, 0, 0}, {-100, -100, 0}, -1), 45, 1e-3);
}

TEST_F(T4Test, SalvoLandsJustShortOfAndBelowTheTargetAndHitsAtMostDmgEffCnt) {
    for (int dir : {1, -1}) {
        heard.clear();
        T4_3* t = MakeT4(dir, 0);
        // Three soldiers in a heap 300 ahead: the splash of 60 reaches all, DmgEffCnt caps it at 2.
        std::vector<TestE1*> foes;
        for (int i = 0; i < 3; ++i) foes.push_back(SpawnDeployed<TestE1>(-dir, 300.0f * dir, 1));
        std::vector<float> full;
        for (TestE1* f : foes) {
            f->health_ = f->initHealth_ = 10000;  // they must outlive the salvo
            full.push_back(f->health_);
        }
        Seconds(2.6);  // the drop, the stand, the 2 s of deployment
        ASSERT_FALSE(t->isDeploying_);
        Seconds(3);
        const std::vector<engine::Vector2> booms = Booms();
        ASSERT_GE(booms.size(), 2u) << "dir " << dir;
        for (const engine::Vector2& b : booms) {
            // The target sits at about (300·dir, 20); a missile ends 1..40 to -x and below.
            const float tx = foes[0]->transform()->position().x;
            const float ty = foes[0]->transform()->position().y;
            EXPECT_GE(tx - b.x, 1 - 0.5f) << "dir " << dir;
            EXPECT_LE(tx - b.x, 40 + 0.5f) << "dir " << dir;
            EXPECT_GE(ty - b.y, 1 - 0.5f) << "dir " << dir;
            EXPECT_LE(ty - b.y, 40 + 0.5f) << "dir " << dir;
        }
        // Each explosion struck exactly two of the three: 50 × the scale for the soldiers' defence.
        float lost = 0;
        for (size_t i = 0; i < foes.size(); ++i) lost += full[i] - foes[i]->health_;
        const float scale = t->GetAttackScale(foes[0]->DefenceType);
        EXPECT_NEAR(lost, 50.0f * scale * 2 * static_cast<float>(booms.size()), 1e-2) << "dir " << dir;
        t->SelfDestroy();
        for (TestE1* f : foes) engine::World::Destroy(f->gameObject());
        Seconds(1);  // the missiles still on their way land first
    }
}

TEST_F(T4Test, EmptySalvoRecordsTheShotAndLaunchesNothing) {
    T4_3* t = MakeT4(1, 0);
    Seconds(2.6);
    TestE1* foe = SpawnDeployed<TestE1>(-1, 300, 1);
    t->attackCnt = 0;
    t->attackTarget_(foe->transform());
    t->IsAimed();
    heard.clear();
    t->Fire();
    EXPECT_NEAR(t->lastAttackTime_, engine::Time::time(), 1e-4);
    EXPECT_FALSE(t->isFire) << "the salvo ends at once";
    Seconds(1);
    EXPECT_TRUE(Heard("at T4_Fire").empty());
    EXPECT_TRUE(world_->FindObjectsOfType<T4_3_Missle>().empty());
}

// Either side: the barrel ends raised towards the target (its fire point above the pivot and ahead),
// the mount turned half the barrel's way back; on screen it turns there, otherwise it snaps.
TEST_F(T4Test, AimTurnsOnScreenAndSnapsOffScreenOrWithoutTurningSpeed) {
    struct Case {
        const char* name;
        float cameraX;
        float aimSpd;
        bool turns;
    } cases[] = {
        {"on screen", 0, 60, true},
        {"off screen", 5000, 60, false},
        {"on screen, no turning speed", 0, 0, false},
    };
    for (int dir : {1, -1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (dir == 1 ? ", facing right" : ", facing left"));
            engine::Camera* cam = core_test::MakeMainCamera(*world_, c.cameraX, 1920);
            T4_3* t = MakeT4(dir, 0);
            Seconds(2.6);
            TestE1* foe = SpawnDeployed<TestE1>(-dir, 300.0f * dir, 1);
            foe->transform()->position({300.0f * dir, 300, 0});  // high up: a steep barrel
            t->aimSpd = c.aimSpd;
            t->attackTarget_(foe->transform());
            t->Aim();
            EXPECT_EQ(t->isAimed, !c.turns);
            if (c.turns) {
                EXPECT_NEAR(Wrap(t->gunTrans->localEulerAngles().z), 0, 1e-3);
                Seconds(1.5);
                EXPECT_TRUE(t->isAimed);
            }
            const engine::Vector3 pivot = t->gunTrans->position();
            const engine::Vector3 muzzle = t->gunTrans->Find("firePos")->position();
            const engine::Vector3 to = muzzle - pivot;
            EXPECT_GT(to.x * static_cast<float>(dir), 0) << "the barrel points ahead";
            EXPECT_GT(to.y, 0) << "and up";
            // The slope from the barrel's pivot to the foe plus the base 10 (the body stands level).
            const float slope = std::atan2(300 - pivot.y, std::fabs(300.0f * dir - pivot.x)) * 57.29578f;
            EXPECT_NEAR(std::atan2(to.y, std::fabs(to.x)) * 57.29578f, slope + 10, 0.5f);
            const float gun = t->gunTrans->localEulerAngles().z, mount = t->zhijiaTrans->localEulerAngles().z;
            auto signedAngle = [](float z) { return z > 180 ? z - 360 : z; };
            EXPECT_NEAR(signedAngle(mount), -0.5f * signedAngle(gun), 0.05f);
            t->SelfDestroy();
            engine::World::Destroy(foe->gameObject());
            engine::World::Destroy(cam->gameObject());
            Frames(2);
        }
    }
}

TEST_F(T4Test, LosingTheTargetMidSalvoStopsItAndReturnsTheLauncher) {
    core_test::MakeMainCamera(*world_, 0, 1920);
    T4_3* t = MakeT4(1, 0);
    t->attackCnt = 5;
    TestE1* foe = SpawnDeployed<TestE1>(-1, 300, 1);
    foe->health_ = foe->initHealth_ = 100000;
    Seconds(2.6);
    for (int i = 0; i < 300 && !t->isFire; ++i) Frames(1);
    ASSERT_TRUE(t->isFire);
    heard.clear();
    engine::World::Destroy(foe->gameObject());
    Frames(2);
    EXPECT_FALSE(t->isFire);
    EXPECT_TRUE(t->isGunMoving) << "recovering";
    Seconds(1.4);
    EXPECT_TRUE(t->isGunMoving) << "0.5 s of wait and 1 s of turning";
    Seconds(0.2);
    EXPECT_FALSE(t->isGunMoving);
    EXPECT_NEAR(Wrap(t->gunTrans->localEulerAngles().z), 0, 0.01f);
    EXPECT_NEAR(Wrap(t->zhijiaTrans->localEulerAngles().z), 0, 0.01f);
    EXPECT_LE(Heard("at T4_Fire").size(), 1u) << "at most the missile already on its way";
    EXPECT_TRUE(t->ifWalking_) << "it drives on";
}

TEST_F(T4Test, MissileRearmsOnReuseAndExplodesWithoutItsOwner) {
    T4_3* t = MakeT4(1, 0);
    Seconds(2.6);
    auto tpl = T4_3::missleRef();
    ASSERT_TRUE(tpl);
    TestE1* foe = SpawnDeployed<TestE1>(-1, 600, 1);
    foe->health_ = foe->initHealth_ = 1000;
    engine::SceneObject* o = ObjectPoolManager::createPooled(tpl, {0, 50, 0}, {});
    T4_3_Missle* m = o->GetComponent<T4_3_Missle>();
    m->Init(1, {0, 50, 0}, {3000, 0, 0}, t->gameObject());  // a long first flight
    Seconds(0.2);
    heard.clear();
    m->Init(1, {500, 50, 0}, {600, 20, 0}, t->gameObject());  // taken again mid-flight
    t->SelfDestroy();                                         // the owner goes during the flight
    Seconds(1);
    const std::vector<engine::Vector2> booms = Booms();
    ASSERT_EQ(booms.size(), 1u) << "only the second flight explodes";
    EXPECT_NEAR(booms[0].x, 600, 1);
    EXPECT_NEAR(foe->health_, 1000 - 50, 1e-3) << "the plain attack without an owner";

    heard.clear();
    engine::SceneObject* stray = world_->CreateObject("no vehicle");
    engine::SceneObject* o2 = ObjectPoolManager::createPooled(tpl, {0, 50, 0}, {});
    o2->GetComponent<T4_3_Missle>()->Init(1, {0, 50, 0}, {600, 20, 0}, stray);
    EXPECT_FALSE(o2->activeSelf()) << "back to the pool at once";
    Seconds(1);
    EXPECT_TRUE(Booms().empty());
}

TEST_F(T4Test, DuelWithARiflemanSquad) {
    // T4 at x 0 drives right; three J1 of 600 hp come from x 900. A salvo every 2 s of two
    // missiles, each 50 × AtkSc1 (1) on at most two bodies.
    T4_3* t = MakeT4(1, 0);
    t->health_ = t->initHealth_ = 100000;  // it must win to show its kill time
    std::vector<engine::Ref<engine::SceneObject>> squad;
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject* o = BaseBodyMaker::inst().CreateUnit("J1", "", 1, -1, {900.0f + 30 * i, 0, 0});
        ASSERT_TRUE(o);
        squad.push_back(o);
    }
    double firstKill = -1;
    const double start = engine::Time::time();
    for (int i = 0; i < 30 * 60 && killed.size() < 3; ++i) {
        Frames(1);
        if (firstKill < 0 && !killed.empty()) firstKill = engine::Time::time() - start;
    }
    ASSERT_EQ(killed.size(), 3u) << "the squad falls within a minute";
    // The first J1 (600 hp) takes at most two missiles of 50 a salvo: at least 6 salvos 2 s
    // apart after the 2.5 s of deployment and the first aim.
    EXPECT_GE(firstKill, 2.5 + 5 * 2);
}
