/*
 * Builds C2 and C3 forts and checks how they are set up at creation, where their missiles come
 * from and how their guns move with nothing to shoot at. Whole forts come from BaseBodyMaker, so
 * their templates and attributes take part; the pool test adds bare components to empty objects
 * instead. The gun test writes a fort's state by hand to put it just after a shot, then lets time
 * run through Seconds and reads the gun's angle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/towers/GridForts.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "tests/game/battle/units/towers/TowersFixture.h"

using namespace battle_test;

namespace {

class GridForts : public TowersFixture {
protected:
    // T may be a base of the component on the template, as with BaseFort or BaseGunTower. The
    // result is null both when no object was built and when the object carries no T.
    template <typename T>
    T* Make(const std::string& code, int dir, float x = 0) {
        engine::SceneObject* o = BaseBodyMaker::inst().CreateUnit(code, "", 1, dir, {x, 50, 0});
        return o ? o->GetComponent<T>() : nullptr;
    }
};

TEST_F(GridForts, TakeTheirSideFromTheirTemplates) {
    const LayerMgr& layers = LayerMgr::Inst();
    struct Case {
        const char* code;
        int dir;
        int layer;
        std::vector<std::string> born;
    } cases[] = {{"C2", 1, layers.Layer_A(), {"ui C2_Born"}},
                 {"C2", -1, layers.Layer_B(), {}},
                 {"C3", 1, layers.Layer_A(), {"ui C3_Born"}},
                 {"C3", -1, layers.Layer_B(), {}}};
    // Direction 1 lands on layer A, targets B's mask and plays its born sound; -1 swaps the
    // layers, mirrors the fort with an x scale of -1 and stays silent. Clearing heard first keeps
    // an earlier fort's sound out of the comparison.
    for (const Case& c : cases) {
        heard.clear();
        BaseFort* fort = Make<BaseFort>(c.code, c.dir);
        ASSERT_NE(fort, nullptr) << c.code;
        EXPECT_EQ(fort->gameObject()->layer(), c.layer) << c.code << " " << c.dir;
        EXPECT_EQ(fort->enermyLayerMask_, c.dir == 1 ? layers.LayerMask_B() : layers.LayerMask_A());
        EXPECT_EQ(fort->transform()->localScale().x, static_cast<float>(c.dir));
        EXPECT_EQ(Heard("ui"), c.born);
        const auto& side = c.dir == 1 ? registry->GetTeamATrans2() : registry->GetTeamBTrans2();
        EXPECT_EQ(side.count(fort->gameObject()->GetInstanceID()), 1u);
        engine::World::DestroyImmediate(fort->gameObject());
    }
    C2_1* gun = Make<C2_1>("C2", 1);
    ASSERT_NE(gun, nullptr);
    EXPECT_TRUE(gun->gunTrans && gun->firePos);
    C3_3* launcher = Make<C3_3>("C3", 1);
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ(launcher->missleCnt, 4);
    EXPECT_EQ(launcher->attack_, 30);  // one missile's share of 120
    // The missiles must hang under the gun, so that they turn with it. A wrong count ends the test
    // before the loop.
    ASSERT_EQ(launcher->missleTransArr.size(), 4u);
    for (const auto& m : launcher->missleTransArr) EXPECT_TRUE(m && m->parent() == launcher->gunTrans.get());
}

TEST_F(GridForts, EachMissileFortTakesItsOwnMissileFromThePools) {
    engine::Resources::SetContentDir((dir_ / "content").string());
    struct Case {
        BaseC3* (*make)(engine::SceneObject*);
        std::string path;
    } cases[] = {
        {[](engine::SceneObject* o) -> BaseC3* { return o->AddComponent<C3_1>(); },
         "Prefab/Missle/C3/C3_1_Missle"},
        {[](engine::SceneObject* o) -> BaseC3* { return o->AddComponent<C3_2>(); },
         "Prefab/Missle/C3/C3_2_Missle"},
        {[](engine::SceneObject* o) -> BaseC3* { return o->AddComponent<C3_3>(); },
         "Prefab/Missle/C3_Missle"},
        {[](engine::SceneObject* o) -> BaseC3* { return o->AddComponent<C3_4>(); },
         "Prefab/Missle/C3/C3_4_Missle"},
    };
    // All four templates are written before the first fort asks for a missile. The name is the
    // part after the last slash: Prefab/Missle/C3/C3_1_Missle gives C3_1_Missle.
    for (const Case& c : cases) {
        const std::string name = c.path.substr(c.path.rfind('/') + 1);
        WriteTemplate(c.path, name, "SpriteRenderer");
    }
    for (const Case& c : cases) {
        BaseC3* fort = c.make(world_->CreateObject("fort"));
        engine::SceneObject* m = fort->CreateMissle({10, 20, 0}, engine::Quaternion::Euler(0, 0, 30));
        ASSERT_NE(m, nullptr) << c.path;
        EXPECT_EQ(m->name(), c.path.substr(c.path.rfind('/') + 1));
        EXPECT_TRUE(m->activeInHierarchy());
        EXPECT_EQ(m->transform()->position().y, 20);
        EXPECT_NEAR(m->transform()->eulerAngles().z, 30, 1e-3);
        EXPECT_NE(ObjectPoolManager::instance()->poolOfInstance(m), nullptr);

        // A missile handed back must be the next one given out, so the same pointer returns
        // although the position and rotation asked for differ.
        ObjectPoolManager::destroyPooled(m);
        EXPECT_EQ(fort->CreateMissle({}, engine::Quaternion::Identity()), m) << "the pooled one again";
    }
    EXPECT_NE(C3_1::_missleRef.get(), nullptr) << "loaded once, kept for the run";
    // Each class keeps its own static reference. One shared through the base would give every fort
    // the missile that was loaded first.
    EXPECT_NE(C3_1::_missleRef.get(), C3_4::_missleRef.get());
}

}  // namespace

namespace {

// The local z of a fort's gun in (-180, 180].
float GunZ(const BaseGunTower* fort) {
    // Angles read back from 0 up to 360, so a gun lowered by 10 degrees reads 350 and becomes -10
    // here.
    const float z = fort->gunTrans->localEulerAngles().z;
    return z > 180 ? z - 360 : z;
}

TEST_F(GridForts, GunsReturnToRestAfterOneAndAFifthIntervalsThenSwayTheirOwnWay) {
    // Gun fort: interval 0.2 s, 15 up in 70 % of the sways, else 10 down. Missile fort: interval
    // 2 s, always 20 up.
    struct Case {
        const char* code;
        float up, down;
        int upPercentMin, upPercentMax;
    } cases[] = {{"C2", 15, -10, 62, 78}, {"C3", 20, 20, 100, 100}};
    for (const Case& c : cases) {
        BaseGunTower* fort = Make<BaseGunTower>(c.code, 1);
        const float firstSway = fort->nextDoIdleTime - static_cast<float>(engine::Time::time());
        EXPECT_GE(firstSway, 5) << c.code;
        EXPECT_LE(firstSway, 10) << c.code;
        // The earliest sway is 5 s after creation, so after 3 s none has moved the gun yet.
        Seconds(3);

        // The last aim half a frame ago, the target just lost.
        fort->gunTrans->localEulerAngles({0, 0, 20});
        fort->lastAttackTime_ = static_cast<float>(engine::Time::time()) - 0.05f;
        fort->isFiring = true;
        const double wait = 1.2 * fort->attackInterval_ - 0.05;
        // Stops on the last tenth of a second before 1.2 intervals are over. For C2 the wait is
        // 0.24 - 0.05 = 0.19 s, so 0.1 s run here and the next 0.1 s cross the limit; for C3 it is
        // 2.35 s, so 2.3 s run first.
        Seconds(std::floor(wait * 10) / 10);
        EXPECT_TRUE(fort->waitingRecoverGun) << c.code;
        Seconds(0.1);
        EXPECT_FALSE(fort->waitingRecoverGun) << c.code;
        EXPECT_EQ(fort->nextDoIdleTime, std::numeric_limits<float>::max()) << "no sway while returning";
        Seconds(0.4);
        EXPECT_NEAR(GunZ(fort), 20, 1e-3) << c.code << ": half a second still";
        // With the 0.4 s above this makes 1.6 s, enough for the half second of rest and the
        // one-second turn.
        Seconds(1.2);
        EXPECT_NEAR(GunZ(fort), 0, 1e-3) << c.code << ": a second's turn";
        // The new wait of 3 to 5 s is counted from the end of the turn, which may lie 0.1 s back
        // by now; hence the slack on the lower bound.
        const float next = fort->nextDoIdleTime - static_cast<float>(engine::Time::time());
        EXPECT_GE(next, 3 - 0.1f) << c.code;
        EXPECT_LE(next, 5) << c.code;

        int up = 0;
        const int runs = 200;
        for (int i = 0; i < runs; ++i) {
            // The sway of the previous run is still holding or returning; left alive, it would go
            // on moving the gun after the reset to 0.
            engine::Tweens::Kill(fort->gunTrans.get());
            fort->gunTrans->localEulerAngles({0, 0, 0});
            const float now = static_cast<float>(engine::Time::time());
            fort->DoGunIdleAnim();
            const float after = fort->nextDoIdleTime - now;
            EXPECT_GE(after, 11) << c.code;
            EXPECT_LE(after, 21) << c.code;
            // After half a second the gun is fully out, and the hold of at least 5 s keeps it
            // there for the reading.
            Seconds(0.5);
            const float z = GunZ(fort);
            if (std::abs(z - c.up) < 1e-3)
                ++up;
            else
                EXPECT_NEAR(z, c.down, 1e-3) << c.code;
        }
        // For C2, 62 to 78 percent of 200 runs allows 124 to 156 sways up around the expected 140.
        // For C3 all 200 must go up.
        EXPECT_GE(up * 100, c.upPercentMin * runs) << c.code;
        EXPECT_LE(up * 100, c.upPercentMax * runs) << c.code;

        // One sway whole: out, the hold of 5 to 10 s, back.
        engine::Tweens::Kill(fort->gunTrans.get());
        fort->gunTrans->localEulerAngles({0, 0, 0});
        fort->DoGunIdleAnim();
        // Long enough for the longest hold of 10 s, with 1.1 s left for the way out and back.
        Seconds(11.1);
        EXPECT_NEAR(GunZ(fort), 0, 1e-3) << c.code;

        // Off screen it waits for the next frame.
        fort->transform()->position({5000, 50, 0});
        const float before = fort->nextDoIdleTime;
        fort->DoGunIdleAnim();
        // An unchanged time stays due, so the fort tries again on the next frame instead of losing
        // this sway.
        EXPECT_EQ(fort->nextDoIdleTime, before) << c.code;
        EXPECT_FALSE(engine::Tweens::IsTweening(fort->gunTrans.get())) << c.code;
        engine::World::DestroyImmediate(fort->gameObject());
    }
}

}  // namespace
