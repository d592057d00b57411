#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "game/battle/units/super/Aircraft.h"
#include "game/battle/units/super/M3.h"
#include "game/battle/units/super/M5.h"
#include "game/battle/units/super/M6.h"
#include "game/battle/units/super/Mine.h"
#include "game/battle/units/super/SuperWeaponMaker.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "tests/game/battle/units/super/SuperFixture.h"

using namespace battle_test;

namespace {

using engine::Vector3;

class Bombers : public SuperFixture {
protected:
    // The game's collision table in the physics, so bomblets pass through each other as in a battle.
    void SetUp() override {
        SuperFixture::SetUp();
        engine::Physics2D::Configure(PhysicsLayerTable::Current().settings());
    }
    // The bombs of the last M5 firing, ordered by their target x.
    std::vector<M5*> Bombs() {
        auto bombs = world_->FindObjectsOfType<M5>();
        std::sort(bombs.begin(), bombs.end(), [](M5* a, M5* b) { return a->_tarPos.x < b->_tarPos.x; });
        return bombs;
    }
    static bool Shown(const engine::SpriteRenderer* r) { return r && r->enabled(); }
    // A working mine of the side `dir` at a point.
    Mine* WorkingMine(Vector3 at, int dir) {
        auto tmpl = engine::Resources::Load<engine::Template>(M3::kMinePath);
        Mine* mine = engine::Instantiate(*tmpl, at, engine::Quaternion::Identity())->GetComponent<Mine>();
        mine->Init(nullptr, 1, dir);
        mine->StartWork();
        return mine;
    }
    // A piece of terrain with its top at `top` over x ± 200, beyond the fixture's ground.
    void Ground(float x, float top) {
        engine::SceneObject* g = world_->CreateObject("Terrain");
        g->layer(LayerMgr::Inst().Layer_Terrain());
        g->transform()->position({x, top - 50, 0});
        g->AddComponent<engine::BoxCollider2D>()->size({400, 100});
    }
};

// From (tx - 1920·d, 600) through (tx - 1000·d, 450) to (tx, 400) in 2 s, then level at 1080 u/s to
// 10000 past the target, where it is gone (9.26 s later).
TEST_F(Bombers, TheBomberDivesOntoTheTargetInTwoSecondsThenFliesOutLevel) {
    struct Case {
        int dir;
        float targetX;
    } cases[] = {{1, 1000}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        const float d = static_cast<float>(c.dir);
        Aircraft* bomber = Aircraft::Make(c.dir, c.targetX);
        ASSERT_NE(bomber, nullptr);
        engine::Ref<Aircraft> alive(bomber);
        engine::Transform* t = bomber->transform();
        EXPECT_EQ(t->position(), Vector3(c.targetX - 1920 * d, 600, 0));
        EXPECT_EQ(t->localScale().x, d);
        EXPECT_EQ(bomber->autoDestroyPos, Vector3(c.targetX + 10000 * d, 400, 0));
        float nearest = 1e9f;
        for (int f = 0; f < 59; ++f) {
            Frames(1);
            nearest = std::min(nearest, Vector3::Distance(t->position(), {c.targetX - 1000 * d, 450, 0}));
            EXPECT_TRUE(bomber->isCurveMove);
        }
        EXPECT_LT(nearest, 1100.0f / 30);  // within a frame's travel of the middle point
        Frames(1);
        EXPECT_FALSE(bomber->isCurveMove);
        EXPECT_LT(Vector3::Distance(t->position(), {c.targetX, 400, 0}), 1);
        const Vector3 a = t->position();
        Seconds(0.1f);
        EXPECT_NEAR((t->position().x - a.x) * d, 108, 0.5f);
        EXPECT_NEAR(t->position().y, 400, 1e-3f);
        Seconds(9.0f);
        EXPECT_TRUE(alive);
        Seconds(0.4f);
        EXPECT_FALSE(alive);
    }
}

// At x 1000: one bomber, bombs aimed at 776, 1000 and 1224 at height 270, hidden and pointing down.
// Each falls once the bomber reaches its x: the first during the curve, the second as the curve
// ends (2 s), the third 224 / 1080 s later.
TEST_F(Bombers, TheClusterBombsFallAsTheBomberPassesEach) {
    SuperWeaponMaker::MakeSuperWeaponByName("M5", 1, 1, {1000, 0, 0});
    EXPECT_EQ(fired, std::vector<std::string>{"M5"});
    EXPECT_EQ(world_->FindObjectsOfType<Aircraft>().size(), 1u);
    std::vector<M5*> bombs = Bombs();
    ASSERT_EQ(bombs.size(), 3u);
    const float aims[] = {776, 1000, 1224};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(bombs[i]->_tarPos.x, aims[i]);
        EXPECT_EQ(bombs[i]->transform()->position(), Vector3(aims[i], 270, 0));
        const Vector3 down = bombs[i]->transform()->rotation() * Vector3::Right();
        EXPECT_NEAR(down.y, -1, 1e-5f);
        EXPECT_FLOAT_EQ(bombs[i]->moveSpeed(), 864);
        EXPECT_EQ(bombs[i]->aircraftTrans.get(), world_->FindObjectsOfType<Aircraft>()[0]->transform());
    }
    int startFrame[3] = {0, 0, 0};
    for (int f = 1; f <= 80; ++f) {
        Frames(1);
        for (size_t i = 0; i < 3; ++i) {
            if (f == 1) {
                EXPECT_FALSE(Shown(bombs[i]->spriteRender.get()));
            }
            if (!startFrame[i] && bombs[i]->isAircraftCome) startFrame[i] = f;
        }
    }
    EXPECT_GT(startFrame[0], 30);
    EXPECT_LT(startFrame[0], 59);
    EXPECT_NEAR(startFrame[1], 60, 1);
    EXPECT_NEAR(startFrame[2], 60 + 224.0f / 1080 * 30, 1);
}

// The burst height is the terrain top under the bomb, truncated, plus 280; from 270 a bomb over
// terrain above -10 bursts on its first falling frame.
TEST_F(Bombers, AClusterBombBurstsTwoHundredEightyAboveTheTerrain) {
    struct Case {
        const char* name;
        float x, top;
        int burstY;
    } cases[] = {{"ground at 0", 0, 0, 280}, {"ground at -200.5", 3000, -200.5f, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.top != 0) Ground(c.x, c.top);
        SuperWeaponMaker::MakeSuperWeaponByName("M5", 1, 1, {c.x, 0, 0});
        ASSERT_EQ(Bombs().size(), 3u);
        M5* middle = Bombs()[1];
        EXPECT_EQ(middle->expPosY, c.burstY);
        int frames = 0;
        while (!middle->isAircraftCome && frames < 90) {
            Frames(1);
            ++frames;
        }
        int falling = 0;
        while (middle->isMoving && falling < 90) {
            Frames(1);
            ++falling;
        }
        const float y = middle->transform()->position().y;
        EXPECT_LE(y, static_cast<float>(c.burstY));
        EXPECT_GT(y, std::min(static_cast<float>(c.burstY), 270.0f) - 864.0f / 30 - 0.01f);
        if (c.burstY > 270) {
            EXPECT_EQ(falling, 0);
        }
        EXPECT_FALSE(Shown(middle->spriteRender.get()));
        for (M5* b : world_->FindObjectsOfType<M5>()) engine::World::Destroy(b->gameObject());
        Frames(1);
    }
}

// Four bomblets a bomb; every bomblet blast hits the enemies within 56, while only the 1st and 3rd
// show a burst, sound and set off the enemy's mines around the bomb itself.
TEST_F(Bombers, EveryOtherBombletBlastOfABombSetsOffMines) {
    SuperWeaponMaker::MakeSuperWeaponByName("M5", 1, 1, {0, 0, 0});
    M5* bomb = Bombs()[1];
    for (M5* b : Bombs()) {
        if (b != bomb) engine::World::Destroy(b->gameObject());
    }
    bomb->transform()->position({0, 300, 0});
    bomb->ExpChildren();
    auto bomblets = world_->FindObjectsOfType<M5_s>();
    ASSERT_EQ(bomblets.size(), 4u);
    for (M5_s* s : bomblets) EXPECT_EQ(s->owner.get(), bomb);
    for (M5_s* s : bomblets) ObjectPoolManager::destroyPooled(s->gameObject());
    TestT1* tank = Unit<TestT1>(600, 10);
    const bool setOff[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Mine* mine = WorkingMine({0, 300, 0}, -1);
        engine::Ref<Mine> handle(mine);
        Frames(1);
        bomb->MakeExp({600, 10, 0});
        EXPECT_EQ(!handle || mine->exploded, setOff[i]);
        if (handle && !mine->exploded) engine::World::Destroy(mine->gameObject());
        Frames(1);
    }
    EXPECT_EQ(bomb->expIdx, 4);
    EXPECT_FLOAT_EQ(tank->health_, 400 - 4 * 50);
}

// A bomblet explodes through its bomb on its first contact and goes back; without its bomb it goes
// back unexploded; untouched it goes back 5 s after its Init.
TEST_F(Bombers, ABombletExplodesThroughItsBombOrGoesBack) {
    struct Case {
        const char* name;
        bool touch, bombAlive;
    } cases[] = {{"contact", true, true}, {"bomb gone", true, false}, {"no contact", false, true}};
    TestE1* enemy = Unit<TestE1>(1500, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SuperWeaponMaker::MakeSuperWeaponByName("M5", 1, 1, {-1500, 0, 0});
        M5* bomb = Bombs()[1];
        const int before = bomb->expIdx;
        auto tmpl = engine::Resources::Load<engine::Template>("Prefab/Super/M5_s");
        engine::SceneObject* o =
            ObjectPoolManager::createPooled(tmpl, {3000, 5000, 0}, engine::Quaternion::Identity());
        M5_s* s = o->GetComponent<M5_s>();
        s->Init(bomb);
        if (!c.bombAlive) {
            for (M5* b : world_->FindObjectsOfType<M5>()) engine::World::Destroy(b->gameObject());
            Frames(1);
        }
        if (c.touch) {
            s->OnTriggerEnter2D(enemy->GetComponent<engine::Collider2D>());
            EXPECT_FALSE(o->activeSelf());
            if (c.bombAlive) {
                EXPECT_EQ(bomb->expIdx - before, 1);
            }
        } else {
            Seconds(4.9f);
            EXPECT_TRUE(o->activeSelf());
            Seconds(0.2f);
            EXPECT_FALSE(o->activeSelf());
        }
        EXPECT_TRUE(ObjectPoolManager::registered()->IsIdle(o));
    }
}

// The player's M5 over a line of enemy tanks 40 apart across all the bomblets can reach: 3 bombs ×
// 4 bomblets, each blast within 56 of at least two tanks (and of ten colliders at most), 50 a hit
// (scale 1), so 1200 to 6000 damage in all; no tank takes 8 hits, so none dies. A tank beyond the
// bomblets' reach (200 sideways from a bomb) takes nothing.
TEST_F(Bombers, HeadlessTheClusterBombsDamageTheLineUnderThem) {
    std::vector<TestT1*> line = Row<TestT1>(560, 40, 23);
    TestT1* far = Unit<TestT1>(1800);
    SuperWeaponMaker::MakeSuperWeaponByName("M5", 1, 1, {1000, 0, 0});
    Seconds(1.5f);
    for (TestT1* t : line) EXPECT_FLOAT_EQ(t->health_, 400) << "before the bomber comes";
    Seconds(2.5f);
    for (M5* b : Bombs()) EXPECT_EQ(b->expIdx, 4);
    float damage = 0;
    for (TestT1* t : line) {
        const float taken = 400 - t->health_;
        EXPECT_FLOAT_EQ(std::fmod(taken, 50), 0);
        EXPECT_LE(taken, 7 * 50);
        damage += taken;
    }
    EXPECT_GE(damage, 12 * 2 * 50);
    EXPECT_LE(damage, 12 * 10 * 50);
    EXPECT_FLOAT_EQ(far->health_, 400);
}

// The M6 hangs hidden at 372 over the target, falls at 300 u/s once its bomber passes (about 2 s)
// and goes off at 80, 292 / 300 s later; 10 blasts follow 0.08 s apart.
TEST_F(Bombers, TheHeavyBombFallsWhenItsBomberPassesAndGoesOffAtEighty) {
    M6* m = Fire<M6>("M6", {500, 0, 0});
    EXPECT_EQ(fired, std::vector<std::string>{"M6"});
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->transform()->position(), Vector3(500, 372, 0));
    ASSERT_EQ(world_->FindObjectsOfType<Aircraft>().size(), 1u);
    EXPECT_EQ(m->aircraftTrans.get(), world_->FindObjectsOfType<Aircraft>()[0]->transform());
    EXPECT_EQ(m->childCnt, 10);
    EXPECT_FLOAT_EQ(m->offsetX, 60);
    EXPECT_FLOAT_EQ(m->perMissleAttack, 40);
    int start = 0, blast = 0;
    for (int f = 1; f <= 120 && !blast; ++f) {
        Frames(1);
        if (f == 1) {
            EXPECT_FALSE(Shown(m->spriteRender.get()));
        }
        if (!start && m->isMoving) {
            start = f;
            EXPECT_TRUE(Shown(m->spriteRender.get()));
        }
        if (start && !m->isMoving) blast = f;
    }
    EXPECT_NEAR(start, 60, 1);
    EXPECT_NEAR(blast - start, 292.0f / 300 * 30, 1);
    EXPECT_LE(m->transform()->position().y, 80);
    EXPECT_FALSE(Shown(m->spriteRender.get()));
    // Ten blasts 0.08 s apart, each wait ending on a frame.
    Seconds(9 * 0.08f - 0.01f);
    EXPECT_EQ(m->RunningTaskCount(), 1u);
    Seconds(10 * (0.08f + 1.0f / 30) - 9 * 0.08f);
    EXPECT_EQ(m->RunningTaskCount(), 0u);
    engine::Ref<M6> alive(m);
    Seconds(30 - 4.5f);  // about 4.3 s have passed
    EXPECT_TRUE(alive);
    Seconds(0.6f);
    EXPECT_FALSE(alive);
}

// Each of the 10 blasts hits at most 3 (2.5 rounded up) of the five enemy tanks in range, 40 each:
// 1200 in all, however the physics picks them (no tank can take more than its 400). A tank just
// outside the range is never hit; an enemy mine within 100 of the first burst goes off. Level 2
// has no blasts at all.
TEST_F(Bombers, EveryBlastOfTheBarrageHitsAtMostItsCountAroundTheLandingPoint) {
    struct Case {
        int level;
        float damage;
    } cases[] = {{1, 10 * 3 * 40}, {2, 0}};
    float x = -1200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        x += 1200;
        std::vector<TestT1*> tanks = Row<TestT1>(x - 60, 30, 5, 80);
        TestT1* outside = Unit<TestT1>(x + 120 + 10 + 5, 80);
        Mine* mine = WorkingMine({x, 40, 0}, -1);
        engine::Ref<Mine> handle(mine);
        M6* m = Fire<M6>("M6", {x, 0, 0}, 1, c.level);
        Seconds(4.5f);
        EXPECT_FALSE(m->isMoving);
        float damage = 0;
        for (TestT1* t : tanks) damage += 400 - t->health_;
        EXPECT_FLOAT_EQ(damage, c.damage);
        EXPECT_FLOAT_EQ(outside->health_, 400);
        EXPECT_EQ(!handle || mine->exploded, c.level == 1);
        if (handle) engine::World::Destroy(mine->gameObject());
    }
}

// The player's M6 onto five soldiers at its target (100 health, 40 a blast, 3 a blast at most, the
// dead leaving the field): nobody falls before the 3rd blast, all are down by the 6th (15 hits are
// needed; with fewer than three left each blast hits them all). The soldier 200 away is spared.
TEST_F(Bombers, HeadlessTheBarrageKillsTheGroupUnderIt) {
    Messenger<BaseBody*>::AddListener(
        "UnitBeKilled", Callback<BaseBody*>([](BaseBody* b) { b->gameObject()->SetActive(false); }));
    std::vector<TestE1*> group = Row<TestE1>(460, 20, 5);
    TestE1* far = Unit<TestE1>(700);
    M6* m = Fire<M6>("M6", {500, 0, 0});
    for (int f = 0; f < 150 && !(m->isAircraftCome && !m->isMoving); ++f) Frames(1);
    ASSERT_FALSE(m->isMoving);
    // The first blast went off in this frame; the 3rd comes 0.16 s later at the earliest, the 6th
    // after five waits of 0.08 s, each ending at most a frame late.
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(Alive(group), 5) << f;
        Frames(1);
    }
    Seconds(5 * (0.08f + 1.0f / 30) - 4.0f / 30);
    EXPECT_EQ(Alive(group), 0);
    EXPECT_FLOAT_EQ(far->health_, 100);
    EXPECT_EQ(status->uKills, 5);
}

}  // namespace
