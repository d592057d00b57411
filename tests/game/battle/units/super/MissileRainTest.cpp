#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/resources/Resources.h"
#include "game/battle/units/super/M4.h"
#include "game/battle/units/super/SuperWeaponMaker.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "tests/game/battle/units/super/SuperFixture.h"

using namespace battle_test;

namespace {

using engine::Vector3;

class MissileRain : public SuperFixture {
protected:
    // The active bomblets not in `seen`, added to it.
    std::vector<M4_s*> NewBomblets(std::vector<M4_s*>& seen) {
        std::vector<M4_s*> out;
        for (M4_s* b : world_->FindObjectsOfType<M4_s>())
            if (b->isStart && std::find(seen.begin(), seen.end(), b) == seen.end()) out.push_back(b);
        seen.insert(seen.end(), out.begin(), out.end());
        return out;
    }
    // A bomblet from the pools given its Init by hand, as an M4 releases it.
    M4_s* Bomblet(Vector3 at, M4* m4, int dir = 1) {
        auto tmpl = engine::Resources::Load<engine::Template>("Prefab/Super/M4_s");
        engine::SceneObject* o = ObjectPoolManager::createPooled(tmpl, at, engine::Quaternion::Identity());
        M4_s* b = o->GetComponent<M4_s>();
        b->Init(1, dir, m4);
        return b;
    }
    static bool Idle(engine::SceneObject* o) { return ObjectPoolManager::registered()->IsIdle(o); }
};

// Bursts of one or two bomblets 0.2 to 0.25 s apart (6 to 8 frames at 30 a second), the first
// 0.2 to 0.25 s after the firing, attackCnt in all, leaving from (tx - 840·d ± 50, ty + 840) and
// diving at 45 degrees towards the enemy at 1080 u/s.
TEST_F(MissileRain, BombletsLeaveInBurstsFromBehindAndAboveTheTarget) {
    struct Case {
        const char* name;
        int dir, level;
        Vector3 target;
        int bomblets;
    } cases[] = {{"player", 1, 1, {500, 0, 0}, 5},
                 {"enemy at x 0", -1, 1, {0, 20, 0}, 5},
                 {"no bomblets", 1, 2, {500, 0, 0}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<M4_s*> seen;
        NewBomblets(seen);
        M4* m = Fire<M4>("M4", c.target, c.dir, c.level);
        ASSERT_NE(m, nullptr);
        engine::Ref<M4> alive(m);
        const float d = static_cast<float>(c.dir);
        EXPECT_EQ(m->startPos, Vector3(c.target.x - 840 * d, c.target.y + 840, 0));
        EXPECT_FLOAT_EQ(m->moveSpeed(), 1080);
        EXPECT_EQ(m->RunningTaskCount(), c.bomblets > 0 ? 1u : 0u);
        std::vector<int> burstFrames, burstSizes;
        for (int f = 1; f <= 90; ++f) {
            Frames(1);
            std::vector<M4_s*> fresh = NewBomblets(seen);
            if (fresh.empty()) continue;
            burstFrames.push_back(f);
            burstSizes.push_back(static_cast<int>(fresh.size()));
            for (M4_s* b : fresh) {
                const Vector3 p = b->transform()->position();
                // Released this frame; it may have made one frame's move already.
                const float moved = c.target.y + 840 - p.y;
                EXPECT_GE(moved, -0.01f);
                EXPECT_LE(moved, 1080.0f / 30 * 0.71f + 0.01f);
                const float releaseX = p.x - moved * d;
                EXPECT_GE(releaseX, m->startPos.x - 50.01f);
                EXPECT_LE(releaseX, m->startPos.x + 50.01f);
                const Vector3 heading = b->transform()->rotation() * Vector3::Right();
                EXPECT_NEAR(heading.x, 0.7071f * d, 1e-3f);
                EXPECT_NEAR(heading.y, -0.7071f, 1e-3f);
                EXPECT_EQ(b->matrix.get(), m);
                EXPECT_EQ(b->matrixShare->beHitInfo.get(), m->GetBeHitInfo());
            }
        }
        int total = 0;
        for (int n : burstSizes) {
            EXPECT_TRUE(n == 1 || n == 2) << n;
            total += n;
        }
        EXPECT_EQ(total, c.bomblets);
        if (!burstFrames.empty()) {
            EXPECT_GE(burstFrames[0], 6);
            EXPECT_LE(burstFrames[0], 8);
        }
        for (size_t i = 1; i < burstFrames.size(); ++i) {
            EXPECT_GE(burstFrames[i] - burstFrames[i - 1], 6);
            EXPECT_LE(burstFrames[i] - burstFrames[i - 1], 8);
        }
        EXPECT_EQ(m->curCnt, c.bomblets);
        EXPECT_EQ(m->RunningTaskCount(), 0u);
        // Destroyed 15 s after the firing, not back to the pools.
        Seconds(15 - 3 - 0.1f);
        EXPECT_TRUE(alive);
        Seconds(0.2f);
        EXPECT_FALSE(alive);
    }
    EXPECT_TRUE(TakeErrors().empty());
}

// 840 above the ground a bomblet takes 840·√2 / 1080 ≈ 1.1 s to reach it, landing about 840 past its
// release x; it passes through the enemy's units in the air without exploding.
TEST_F(MissileRain, ABombletExplodesOnTheTerrainOnlyAboutOnePointOneSecondsOut) {
    M4* m = Fire<M4>("M4", {-1500, 0, 0});  // its own bomblets fall far away
    TestE1* inPath = Unit<TestE1>(420, 420);
    TestE1* below = Unit<TestE1>(840 - 15, 10);
    M4_s* b = Bomblet({0, 840, 0}, m);
    engine::SceneObject* o = b->gameObject();
    b->OnTriggerEnter2D(inPath->GetComponent<engine::Collider2D>());
    EXPECT_TRUE(o->activeSelf());
    int frames = 0;
    while (o->activeSelf() && frames < 60) {
        Frames(1);
        ++frames;
    }
    EXPECT_FALSE(o->activeSelf());
    EXPECT_TRUE(Idle(o));
    EXPECT_GE(frames, 31);  // about 14 units of its 36-long box reach down ahead of its centre
    EXPECT_LE(frames, 34);
    EXPECT_FLOAT_EQ(inPath->health_, 100) << "flown through, not hit";
    EXPECT_FLOAT_EQ(below->health_, 100 - 60);
}

// The bomblets hold their M4's attributes and record: one still out when the M4 is gone hits as it
// would have; one given no M4 goes back to the pools on the terrain without exploding.
TEST_F(MissileRain, ABombletHitsWithItsM4sRecordAfterTheM4IsGoneAndWithoutOneNotAtAll) {
    struct Case {
        const char* name;
        bool owner;
        float health;
    } cases[] = {{"M4 destroyed", true, 100 - 60}, {"no M4", false, 100}};
    float x = -1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 600;
        TestE1* enemy = Unit<TestE1>(x + 835, 10);
        M4* m = c.owner ? Fire<M4>("M4", {-1500, 0, 0}) : nullptr;
        M4_s* b = Bomblet({x, 840, 0}, m);
        if (m) {
            engine::World::Destroy(m->gameObject());
            Frames(1);
            EXPECT_FALSE(b->matrix);
        }
        engine::SceneObject* o = b->gameObject();
        Seconds(1.3f);
        EXPECT_TRUE(Idle(o));
        EXPECT_FLOAT_EQ(enemy->health_, c.health);
        if (c.owner) {
            EXPECT_FALSE(b->matrixShare->beHitInfo->isKill);
            EXPECT_EQ(b->matrixShare->unitCode, "M4");
        }
    }
}

// A bomblet that never meets the terrain goes back 5 s after its Init; a reused one's earlier
// return is cancelled by its new Init.
TEST_F(MissileRain, AnUnexplodedBombletGoesBackFiveSecondsAfterItsInit) {
    M4* m = Fire<M4>("M4", {-1500, 0, 0});
    M4_s* b = Bomblet({3000, 5000, 0}, m);  // beyond the terrain
    engine::SceneObject* o = b->gameObject();
    Seconds(3);
    b->Init(1, 1, m);
    Seconds(4.9f);
    EXPECT_TRUE(o->activeSelf());
    Seconds(0.2f);
    EXPECT_TRUE(Idle(o));
}

// The player's M4 (5 bomblets of 60, spread over 100, blasts of radius 100) into a group at the
// target: every blast reaches the whole group. Soldiers (100, scale 1) die on the 2nd bomblet: the
// first two leave 0.2 to 0.5 s after the firing and land 1.1 s later. The tank (scale 0.5) and the
// fort (0.5) take 5 × 30; the aircraft overhead and the soldier 400 away take nothing.
TEST_F(MissileRain, HeadlessTheMissileRainKillsTheGroupAtItsTarget) {
    std::vector<TestE1*> soldiers = Row<TestE1>(480, 20, 3);
    TestT1* tank = Unit<TestT1>(520);
    TestC2* fort = Unit<TestC2>(470);
    TestF1* plane = Unit<TestF1>(500, 400);
    plane->gameObject()->tag(BaseData::SKY_TAG);
    TestE1* far = Unit<TestE1>(900);
    Fire<M4>("M4", {500, 0, 0});
    Seconds(1.0f);
    EXPECT_EQ(Alive(soldiers), 3);
    Seconds(0.7f);
    EXPECT_EQ(Alive(soldiers), 0);
    Seconds(2);
    EXPECT_FLOAT_EQ(tank->health_, 400 - 5 * 30);
    EXPECT_FLOAT_EQ(fort->health_, 625 - 5 * 30);
    EXPECT_FLOAT_EQ(plane->health_, 150);
    EXPECT_FLOAT_EQ(far->health_, 100);
    EXPECT_EQ(status->uKills, 3);
}

// The flight study dives at the M4's table speed (600 u/s) and goes back below y -300.
TEST_F(MissileRain, TheFlightStudyDivesAtTheTableSpeed) {
    ObjectPoolManager::instance();
    engine::SceneObject* o = world_->CreateObject("study");
    auto* fly = o->AddComponent<M4_Fly>();
    engine::Ref<M4_Fly> handle(fly);
    EXPECT_FLOAT_EQ(fly->moveSpeed, 600);
    fly->Init(-1);
    Frames(3);
    EXPECT_NEAR(o->transform()->position().x, -3 * 20 * 0.7071f, 1e-2f);
    EXPECT_NEAR(o->transform()->position().y, -3 * 20 * 0.7071f, 1e-2f);
    Seconds(0.6f);
    EXPECT_TRUE(handle);
    Seconds(0.2f);  // below -300 after 0.71 s; no pool made it: destroyed
    EXPECT_FALSE(handle);
    TakeErrors();
    float degrees = 0;
    EXPECT_FALSE(super_detail::DiveAngle(0, degrees));
    EXPECT_TRUE(super_detail::DiveAngle(1, degrees));
    EXPECT_FLOAT_EQ(degrees, -45);
}

}  // namespace
