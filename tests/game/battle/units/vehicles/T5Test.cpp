/*
 * Drives the T5 launcher and its missile through a simulated battle in two ways. Some tests let a
 * deployed unit aim, fire and reload by itself; others build a missile by hand and step it, so
 * that its climb, turn and burst can be checked apart from the launcher. The outcome is read from
 * the lines collected in heard, from the state of unit and missile, and from the health of the
 * units near the burst. A launcher gets 2.6 s to deploy before anything is expected of it, and
 * heard is cleared where earlier lines would spoil a later count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Instantiate.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/vehicles/T5.h"
#include "game/data/settings/BaseData.h"
#include "tests/game/battle/units/vehicles/VehiclesFixture.h"

using namespace battle_test;

namespace {

// T5: one missile every 4 s, a splash of 60 on at most 2 bodies, range 600, the launcher 90 degrees
// a second (a second to stand up).
constexpr const char* kT5Rows =
    R"({"attrOrd": "UDC,DpTm,AtkType,Atk,AtkCnt,DmgRng,DmgEffCnt,AtkSpd,AtkRngMin,AtkRngMax,AimSpd,MovSpd,Hp,AtkSc1,AtkSc2,AtkSc3,AtkSc4",
    "attr": {
      "E1": "1,1,3,5,1,0,1,4,0,240,180,90,100,1,0.5,0.6,0.5",
      "T5": "2,2,1,60,1,60,2,0.25,0,600,90,100,250,1,1,1,1"}})";

class T5Test : public VehiclesFixture {
protected:
    // The base set-up comes first, and the rows have to be packaged before ManualReload, or the
    // reload would not pick them up. The patch turns an explosion into a recorded line, so a burst
    // at (400, 60) is heard as boom 400 60.
    void SetUp() override {
        VehiclesFixture::SetUp();
        Package({{"unitBasicAttr", kT5Rows}});
        UnitBasicAttrMgr::ManualReload();
        engine::LuaHost::Instance().Run(R"(
            patch.set("ExplosionManager", "MakeExplosionAtPoint", function(pos)
                heard(string.format("boom %g %g", pos.x, pos.y))
            end)
        )",
                                        "t5 test");
    }

    // Gives null when no unit could be made. The unit is not deployed yet on return, so callers
    // let 2.6 s pass before they use it.
    T5_2* MakeT5(int dir, float x) {
        engine::SceneObject* o = BaseBodyMaker::inst().CreateUnit("T5", "", 1, dir, {x, 0, 0});
        return o ? o->GetComponent<T5_2>() : nullptr;
    }
    // A missile of the shipped template at `at`, armed by `owner` towards `target`.
    T5_2_Missle* Launch(engine::SceneObject* owner, engine::Vector3 at, engine::Vector3 tarPos,
                        engine::Transform* target = nullptr, int dir = 1) {
        auto t = engine::Resources::Load<engine::Template>(T5_2::MissleTemplate);
        engine::SceneObject* o = engine::Instantiate(*t, at, engine::Quaternion::Identity(), nullptr);
        // Mirrors the missile by side: dir 1 gives an x scale of -1, dir -1 gives 1. It is set
        // before Init, so the missile is armed with its side already in place.
        o->transform()->localScale({-static_cast<float>(dir), 1, 1});
        T5_2_Missle* m = o->GetComponent<T5_2_Missle>();
        m->Init(owner, tarPos, target);
        return m;
    }
    // The missile's heading as an angle from +x, in [0, 360).
    static float Heading(T5_2_Missle* m) {
        // The nose is the local up axis. atan2 gives -180 to 180, so a missile pointing straight
        // down reads -90 and comes back as 270.
        const engine::Vector3 up = m->transform()->up();
        const float a = std::atan2(up.y, up.x) * 57.29578f;
        return a < 0 ? a + 360 : a;
    }
};

}  // namespace

TEST_F(T5Test, ClimbsForAboutASecondFrom100ThenTurnsOnce) {
    T5_2* t = MakeT5(1, 0);
    Seconds(2.6);
    T5_2_Missle* m = Launch(t->gameObject(), {0, 100, 0}, {500, 0, 0});
    const double start = engine::Time::time();
    // -1 stands for not turned yet. The first value from 0 up ends the loop; if 90 frames pass
    // without a turn, the -1 fails the check against 0.97.
    double turned = -1;
    for (int i = 0; i < 90 && turned < 0; ++i) {
        Frames(1);
        EXPECT_NEAR(m->transform()->position().x, 0, 1e-3) << "straight up until the turn";
        if (m->isLookAt) turned = engine::Time::time() - start;
    }
    // 255 t + 500 t² = 700 at t ≈ 0.97 s.
    EXPECT_NEAR(turned, 0.97, 0.07);
    // At 1000 a second squared, 0.9 s of climb adds 900 to the starting 255, so the speed must be
    // above 1155.
    EXPECT_GT(m->initSpeed, 255 + 900) << "it sped up by about 1000 a second";
}

TEST_F(T5Test, TheTurnIsUnsignedAndFollowsTheSide) {
    T5_2* a = MakeT5(1, 0);
    T5_2* b = MakeT5(-1, 2000);
    Seconds(2.6);
    struct Case {
        const char* name;
        T5_2* owner;
        engine::Vector3 aim;
        float heading;  // degrees from +x after the turn
    } cases[] = {
        {"straight below", a, {0, 0, 0}, 270},
        {"team A, ahead and below: clockwise", a, {400, 400, 0}, 0},
        {"team A, behind and below: still clockwise, away from it", a, {-400, 400, 0}, 0},
        {"team B, lower left: anticlockwise", b, {-400, 400, 0}, 180},
    };
    for (const Case& c : cases) {
        // Turned at (0, 800): 45 degrees below the horizon for the two side cases.
        T5_2_Missle* m = Launch(c.owner->gameObject(), {0, 800, 0}, c.aim, nullptr, c.owner->direction_);
        // With movement off and Aim called directly, the turn is measured at exactly (0, 800),
        // with no frame in between.
        m->isMoving = false;
        m->Aim();
        // The heading field picks the side here: 0 stands for 315 and 180 for 225. From (0, 800)
        // to (400, 400) the way is (400, -400), 45 degrees below +x, so 315. The aim at (-400,
        // 400) lies at 225, yet team A's missile must still end at 315, because the side and not
        // the target decides which way it turns.
        const float want = c.aim.x == 0 ? 270 : (c.heading == 0 ? 315 : 225);
        EXPECT_NEAR(Heading(m), want, 0.05f) << c.name;
        engine::World::Destroy(m->gameObject());
    }
}

TEST_F(T5Test, AfterTheTurnOnlyTerrainAndTheEnemysGroundStopIt) {
    T5_2* t = MakeT5(1, 0);
    Seconds(2.6);
    t->enabled(false);  // only the missiles launched here fly
    // An enemy aircraft and an enemy soldier on the way down to x 400.
    TestE1* plane = SpawnDeployed<TestE1>(-1, 400, 1);
    // Both enemies are the same kind of unit; the sky tag marks this one as an aircraft.
    plane->gameObject()->tag(BaseData::SKY_TAG);
    plane->transform()->position({400, 300, 0});
    TestE1* soldier = SpawnDeployed<TestE1>(-1, 400, 1);
    soldier->transform()->position({400, 60, 0});
    const float planeHp = plane->health_;
    heard.clear();
    // The Ref turns false once the missile's object is destroyed, which is how the loop below
    // notices the hit.
    engine::Ref<engine::SceneObject> m(Launch(t->gameObject(), {0, 100, 0}, {400, 60, 0})->gameObject());
    for (int i = 0; i < 120 && m; ++i) Frames(1);
    EXPECT_FALSE(m) << "it hit something";
    // This has to stop the test on failure, as the first entry is read right after it.
    ASSERT_EQ(Heard("boom").size(), 1u);
    float x = 0, y = 0;
    std::sscanf(Heard("boom")[0].c_str(), "boom %f %f", &x, &y);
    EXPECT_GT(y, 20) << "it burst on the soldier, not on the ground below";
    EXPECT_LT(y, 120);
    EXPECT_EQ(plane->health_, planeHp) << "the aircraft was flown through and left out of the splash";
    EXPECT_LT(soldier->health_, soldier->initHealth_);

    // Nothing on the way: the terrain stops it.
    heard.clear();
    // The aircraft stays in place, and the aim drops from y 60 to the ground at 0.
    engine::World::Destroy(soldier->gameObject());
    engine::Ref<engine::SceneObject> m2(Launch(t->gameObject(), {0, 100, 0}, {400, 0, 0})->gameObject());
    for (int i = 0; i < 120 && m2; ++i) Frames(1);
    EXPECT_FALSE(m2);
    EXPECT_EQ(Heard("boom").size(), 1u);
}

TEST_F(T5Test, ASplashDamagesAtMostDmgEffCnt) {
    T5_2* t = MakeT5(1, 0);
    Seconds(2.6);
    std::vector<TestE1*> heap;
    for (int i = 0; i < 4; ++i) heap.push_back(SpawnDeployed<TestE1>(-1, 400, 1));
    T5_2_Missle* m = Launch(t->gameObject(), {400, 30, 0}, {400, 0, 0});
    // Bursts on the spot, 30 up at the x the four enemies share, so there are more bodies in reach
    // of the splash of 60 than the DmgEffCnt of 2 lets it hurt.
    m->MakeExplosion();
    int hurt = 0;
    for (TestE1* e : heap) hurt += e->health_ < e->initHealth_;
    EXPECT_EQ(hurt, 2);
}

TEST_F(T5Test, LosingTheTargetWhileRaisingLowersTheLauncherStillLoaded) {
    T5_2* t = MakeT5(1, 0);
    TestE1* foe = SpawnDeployed<TestE1>(-1, 400, 1);
    // So much health keeps the foe alive through the fight; the target is then lost only when the
    // test destroys it.
    foe->health_ = foe->initHealth_ = 100000;
    Seconds(2.6);
    for (int i = 0; i < 120 && !t->isAiming; ++i) Frames(1);
    ASSERT_TRUE(t->isAiming);
    EXPECT_EQ(Heard("at T5_Warning").size(), 1u);
    Seconds(0.5);  // half way up
    engine::World::Destroy(foe->gameObject());
    heard.clear();
    Seconds(3);
    EXPECT_TRUE(Heard("at T5_Fire").empty()) << "the shot was called off";
    EXPECT_TRUE(t->isMissleOk);
    // The gun's up axis is its mouth: (0, 1) when raised, (1, 0) when lying down and facing right.
    const engine::Vector3 mouth = t->gunTrans->up();
    EXPECT_NEAR(mouth.x, 1, 1e-3) << "lying down again, the mouth ahead";
    EXPECT_TRUE(t->misslePic->enabled());
    EXPECT_TRUE(world_->FindObjectsOfType<T5_2_Missle>().empty());
}

TEST_F(T5Test, FiresUpwardThenReloadsAndAStrayMissileDiesAlone) {
    T5_2* t = MakeT5(1, 0);
    TestE1* foe = SpawnDeployed<TestE1>(-1, 400, 1);
    foe->health_ = foe->initHealth_ = 100000;
    Seconds(2.6);
    // Stops at the first shot, so that the missile is still in flight and the launcher still empty
    // for the checks below.
    for (int i = 0; i < 200 && Heard("at T5_Fire").empty(); ++i) Frames(1);
    ASSERT_EQ(Heard("at T5_Fire").size(), 1u);
    EXPECT_FALSE(t->isMissleOk);
    EXPECT_FALSE(t->misslePic->enabled());
    ASSERT_EQ(world_->FindObjectsOfType<T5_2_Missle>().size(), 1u);
    Seconds(0.5 + 1 + 0.1);  // the wait and the 90 degrees back down
    EXPECT_TRUE(t->isMissleOk) << "reloaded";
    EXPECT_TRUE(t->misslePic->enabled());

    // A missile without an owner unit never flies far and never explodes.
    t->enabled(false);  // no more shots of its own
    Seconds(3);         // the one on its way lands
    heard.clear();
    engine::SceneObject* stray = world_->CreateObject("no unit");
    // The owner is a bare object with no unit on it. The missile must be gone after a single
    // frame.
    engine::Ref<engine::SceneObject> m(Launch(stray, {0, 100, 0}, {400, 0, 0})->gameObject());
    Frames(1);
    EXPECT_FALSE(m);
    // One that misses everything goes after 10 s without a blast.
    engine::Ref<engine::SceneObject> lost(Launch(t->gameObject(), {0, 100, 0}, {400, 0, 0})->gameObject());
    lost->GetComponent<T5_2_Missle>()->isLookAt = true;  // turned already, heading straight up
    // Out of reach within the test: even 10 s of climbing at the full rate gives 255 x 10 + 500 x
    // 100 = 52550.
    lost->GetComponent<T5_2_Missle>()->maxY = 1e9f;
    // The two waits bracket the lifetime of 10 s: still there at 9.9, gone at 10.1.
    Seconds(9.9);
    EXPECT_TRUE(lost);
    Seconds(0.2);
    EXPECT_FALSE(lost);
    EXPECT_TRUE(Heard("boom").empty());
}
