/*
 * Places towers on the battlefield and checks which side they take, when they engage and fire,
 * what a burst shows and hurts, and what the rest of the battle hears when they are hit or fall.
 * Tests build towers through the factory, then call Fire, BeHit or ResetDirection directly or run
 * 0.1 s frames. Outcomes come from unit fields and the fixture's ordered log, which is cleared
 * just before the step being measured. Cases of one test share a world, so the units of one case
 * have to be gone before the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "game/battle/state/grid/BuildingGridMgr.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/towers/C0.h"
#include "game/battle/units/towers/C1.h"
#include "game/battle/units/towers/C4.h"
#include "game/battle/units/weapons/Bullet.h"
#include "game/battle/units/weapons/BulletManager.h"
#include "game/core/layers/LayerMgr.h"
#include "tests/game/battle/units/towers/TowersFixture.h"

using namespace battle_test;
using engine::Vector3;

namespace {

class Towers : public TowersFixture {
protected:
    static int LinesInFlight() {
        int n = 0;
        for (const auto& b : BulletManager::_instance()->shortBullets())
            n += b && b->gameObject()->activeSelf();
        return n;
    }
    template <typename T>
    T* Make(const std::string& code, int dir = 1, float x = 0, float y = 0) {
        engine::SceneObject* o = BaseBodyMaker::inst().CreateUnit(code, "", 1, dir, {x, y, 0});
        return o ? o->GetComponent<T>() : nullptr;
    }
    // A camp tower at the origin, its muzzle at (56, 100) when it faces right.
    C1* Camp(int dir = 1) { return Make<C1>("C1", dir); }
};

// Side 1 goes on layer A and targets layer B, side -1 the reverse, mirrored by a negative x scale.
// The born sound needs both side 1 and a battle under way. JustBegun throws away the clock holding
// the fixture's 5 s, and nothing in the loop puts them back, so those cases stand last.
TEST_F(Towers, TakeTheirSideAndAreHeardBornOnlyOnThePlayersSide) {
    const LayerMgr& layers = LayerMgr::Inst();
    struct Case {
        const char* code;
        int dir;
        int layer, mask;
        float scaleX, health;
        bool justBegun;
        std::vector<std::string> born;
    } cases[] = {
        {"C1", 1, layers.Layer_A(), layers.LayerMask_B(), 1, 800, false, {"ui C1_Born"}},
        {"C1", -1, layers.Layer_B(), layers.LayerMask_A(), -1, 800, false, {}},
        {"C4", 1, layers.Layer_A(), layers.LayerMask_B(), 1, 1500, false, {"ui C1_Born"}},  // secondary-tower
                                                                                            // table
        {"C4", -1, layers.Layer_B(), layers.LayerMask_A(), -1, 1500, false, {}},
        {"C4", 1, layers.Layer_A(), layers.LayerMask_B(), 1, 1500, true, {}},
        {"C1", 1, layers.Layer_A(), layers.LayerMask_B(), 1, 800, true, {}},
    };
    for (const Case& c : cases) {
        if (c.justBegun) JustBegun();
        heard.clear();
        BaseFort* t = Make<BaseFort>(c.code, c.dir);
        ASSERT_NE(t, nullptr) << c.code;
        EXPECT_EQ(t->gameObject()->layer(), c.layer) << c.code << " " << c.dir;
        EXPECT_EQ(t->enermyLayerMask_, c.mask);
        EXPECT_EQ(t->transform()->localScale().x, c.scaleX);
        EXPECT_EQ(t->gameObject()->tag(), BaseData::GROUND_TAG);
        EXPECT_EQ(t->health_, c.health);
        EXPECT_TRUE(t->enabled());
        EXPECT_EQ(Heard("ui"), c.born);
        engine::World::DestroyImmediate(t->gameObject());
    }
    // The muzzle hangs under the gun, so turning the gun carries the firing point with it.
    C1* camp = Camp();
    ASSERT_TRUE(camp->gunTrans && camp->firePos);
    EXPECT_EQ(camp->firePos->parent(), camp->gunTrans.get());
}

// A direction of 0 still mirrors the camp and stops its firing, but leaves layer, mask, target and
// health alone; the -1 that follows does change layer and mask. Target, firing flag and health are
// set first so that the reset has something to keep or clear.
TEST_F(Towers, ACampTurnedToNoSideKeepsLayerAndMaskAndFacesLeft) {
    C1* camp = Camp();
    TestE1* enemy = SpawnDeployed<TestE1>(-1, 200);
    camp->attackTarget_(enemy->transform());
    camp->isFiring = true;
    camp->health_ = 300;
    const int layer = camp->gameObject()->layer(), mask = camp->enermyLayerMask_;

    camp->ResetDirection(0);
    EXPECT_EQ(camp->gameObject()->layer(), layer);
    EXPECT_EQ(camp->enermyLayerMask_, mask);
    EXPECT_EQ(camp->transform()->localScale().x, -1);
    EXPECT_FALSE(camp->isFiring);
    EXPECT_EQ(camp->attackTarget_(), enemy->transform());
    EXPECT_EQ(camp->health_, 300);

    camp->ResetDirection(-1);
    EXPECT_EQ(camp->gameObject()->layer(), LayerMgr::Inst().Layer_B());
    EXPECT_EQ(camp->enermyLayerMask_, LayerMgr::Inst().LayerMask_A());
}

// The update and Fire judge range separately, and each clears the target when its own limit is
// passed. Because Fire reaches further, a target that moves from 400 out to 479 between being
// engaged and the shot is still hit.
TEST_F(Towers, EngageUpToTheirRangeAndFireUpToOneAndAFifthOfIt) {
    // Range 400: the update engages at |dx| <= 400; a shot is taken below 480.
    struct Case {
        float dx;
        bool engaged;
    } engage[] = {{400, true}, {-0.0f, true}, {401, false}};
    for (const Case& c : engage) {
        C1* camp = Camp();
        Seconds(2);  // deploy time
        TestE1* enemy = SpawnDeployed<TestE1>(-1, c.dx);
        camp->attackTarget_(enemy->transform());
        Seconds(0.1);
        EXPECT_EQ(camp->isFiring, c.engaged) << c.dx;
        EXPECT_EQ(camp->attackTarget_() != nullptr, c.engaged) << c.dx;
        engine::World::DestroyImmediate(camp->gameObject());
        engine::World::DestroyImmediate(enemy->gameObject());
    }
    struct FireCase {
        float dx;
        bool shot;
    } fire[] = {{479, true}, {481, false}};
    for (const FireCase& c : fire) {
        C1* camp = Camp();
        TestE1* enemy = SpawnDeployed<TestE1>(-1, c.dx);
        camp->attackTarget_(enemy->transform());
        heard.clear();
        camp->Fire();
        EXPECT_EQ(camp->attackTarget_() != nullptr, c.shot) << c.dx;
        EXPECT_EQ(Heard("loop").size(), c.shot ? 1u : 0u);
        Seconds(0.5);                                          // 479 units take 0.3 s
        EXPECT_EQ(enemy->health_, c.shot ? 80 : 100) << c.dx;  // four bullets of 5
        engine::World::DestroyImmediate(camp->gameObject());
        engine::World::DestroyImmediate(enemy->gameObject());
    }
}

// The shells start at an offset of (-50, 20) from the muzzle in the gun's own frame: (56, 100)
// gives (6, 120). At 90 degrees the gun has turned about (0, 100), the muzzle is at (0, 156) and
// the offset becomes (-20, -50), which gives (-20, 106). The sideways speed follows the fort's
// direction instead, so it stays -20 when the gun points up.
TEST_F(Towers, ShellsFallBehindTheMuzzleAndFlyBackwards) {
    struct Case {
        int dir;
        float gunAngle;
        float targetX;
        std::string shells;
    } cases[] = {
        {1, 0, 300, "shells 6 120 3 3 4 4 -20"},
        {-1, 0, -300, "shells -6 120 3 3 4 4 20"},
        {1, 90, 300, "shells -20 106 3 3 4 4 -20"},  // a gun pointing up drops them to its left
    };
    for (const Case& c : cases) {
        C1* camp = Camp(c.dir);
        TestE1* enemy = SpawnDeployed<TestE1>(-c.dir, c.targetX);
        camp->gunTrans->eulerAngles({0, 0, c.gunAngle});
        camp->attackTarget_(enemy->transform());
        heard.clear();
        const int round = camp->FireBulletRoundIdx;
        const int lines = LinesInFlight();
        camp->Fire();
        EXPECT_EQ(Heard("shells"), std::vector<std::string>{c.shells}) << c.dir << " " << c.gunAngle;
        EXPECT_EQ(Heard("flash"), std::vector<std::string>{"flash Explosion 1 " + std::to_string(c.dir)});
        EXPECT_EQ(Heard("loop"), std::vector<std::string>{"loop C1_Fire"});
        EXPECT_EQ(camp->FireBulletRoundIdx, round + 1);
        EXPECT_EQ(LinesInFlight(), lines + 1) << "the first line of the burst";
        engine::World::DestroyImmediate(camp->gameObject());
        engine::World::DestroyImmediate(enemy->gameObject());
    }
}

// Off screen the burst leaves out shells, flash, bullet line and round index, but keeps its sound
// and damage. The damage waits as long as a bullet would fly: nothing has landed at 0.1 s, and the
// full 20 has by 0.3 s, taking 100 to 80.
TEST_F(Towers, OffScreenBurstsShowNothingButStillHitAfterTheBulletTime) {
    C1* camp = Make<C1>("C1", 1, 3000);
    TestE1* enemy = SpawnDeployed<TestE1>(-1, 3320);  // 320 units: 0.2 s of bullet flight
    camp->attackTarget_(enemy->transform());
    heard.clear();
    camp->Fire();
    EXPECT_EQ(Heard("shells").size() + Heard("flash").size(), 0u);
    EXPECT_EQ(Heard("loop"), std::vector<std::string>{"loop C1_Fire"});
    EXPECT_EQ(camp->FireBulletRoundIdx, 0);
    EXPECT_EQ(LinesInFlight(), 0);
    Seconds(0.1);
    EXPECT_EQ(enemy->health_, 100);
    Seconds(0.2);
    EXPECT_EQ(enemy->health_, 80);
}

TEST_F(Towers, CampFallsAfterItsCampHearsAndCountsNoKill) {
    C1* camp = Make<C1>("C1", -1, 100);
    camp->IgnoreAttack = true;  // not consulted
    camp->DestroyEvent += C1::DestroyEventHandler([this] { Note("DestroyEvent"); });
    engine::SceneObject* attacker = world_->CreateObject("attacker");
    BeHitInfo info(attacker, "E1");
    heard.clear();

    camp->BeHit(300, &info);
    EXPECT_EQ(camp->health_, 500);
    EXPECT_FALSE(info.isKill);
    EXPECT_TRUE(Heard("DestroyEvent").empty());

    // 900 is more than the 500 left, and health stops at 0 instead of going negative. The camp's
    // own DestroyEvent is raised before the UnitBeKilled message, and the check on the front of
    // the log holds that order.
    camp->BeHit(900, &info);
    EXPECT_EQ(camp->health_, 0);
    EXPECT_TRUE(info.isKill);
    EXPECT_EQ(info.hitPos.x, 100);
    EXPECT_EQ(Heard("DestroyEvent").size() + Heard("UnitBeKilled").size(), 2u);
    EXPECT_EQ(heard.front(), "DestroyEvent");
    EXPECT_EQ(Heard("at"), std::vector<std::string>{"at C1_Exp"});
    EXPECT_EQ(status->uKills + status->uLost, 0);
    EXPECT_EQ(registry->AllUnits().size(), 0u);
    EXPECT_FALSE(camp->gameObject()->alive());

    heard.clear();
    // info still has isKill set by the killing blow, so the false below shows that a hit on a
    // fallen camp clears the flag. Such a hit also adds no event or sound.
    camp->BeHit(10, &info);
    EXPECT_FALSE(info.isKill);
    EXPECT_TRUE(heard.empty());
}

// The tower starts with 1500: two hits of 500 leave 500, and the 600 brings it down. The killing
// hit is reported after the messages about the fall, and a fourth hit sends no message at all. The
// M1 hit costs health without a SecHitedByArmy message. The camera shakes in the case where a main
// tower stands, not in the one without.
TEST_F(Towers, SecondaryTowerReportsHitsThatFindItAliveAndItsFallBeforeTheKillingHit) {
    engine::SceneObject* attacker = world_->CreateObject("attacker");
    struct Hit {
        const char* code;
        float power;
        std::vector<std::string> events;
    };
    struct Case {
        bool mainTowerStands;
        std::vector<Hit> hits;
    } cases[] = {
        {true,
         {{"E1", 500, {"SecHitedByArmy A E1"}},
          {"M1", 500, {}},
          {"E1", 600, {"UnitBeKilled C4", "shake 6 0.1 2 6", "MSG_SecTowerDestroy A", "SecHitedByArmy A E1"}},
          {"E1", 100, {}}}},
        {false, {{"E1", 2000, {"UnitBeKilled C4", "MSG_SecTowerDestroy A", "SecHitedByArmy A E1"}}}},
    };
    for (const Case& c : cases) {
        C0* main = c.mainTowerStands ? Make<C0>("C0", 1, -1000, 240) : nullptr;
        // The Ref turns empty once the tower is destroyed, while raw keeps the address so that
        // BeHit can be called again. Whether the tower stands is read before the hit, because the
        // killing blow still finds it and records its position.
        engine::Ref<C4> tower = Make<C4>("C4", 1, 400, 200);
        C4* raw = tower.get();
        for (const Hit& h : c.hits) {
            heard.clear();
            BeHitInfo info(attacker, h.code);
            const bool standing = static_cast<bool>(tower);
            raw->BeHit(h.power, &info);
            std::vector<std::string> events;
            for (const std::string& e : heard)
                if (e.rfind("at ", 0) != 0 && e.rfind("ui ", 0) != 0) events.push_back(e);
            EXPECT_EQ(events, h.events) << h.code << " " << h.power;
            // A tower already gone has no position to give.
            EXPECT_EQ(info.hitPos.x, standing ? 400 : 0);
            if (!standing) {
                EXPECT_EQ(TakeErrors(), std::vector<std::string>{"严重错误,迅速联系开发!"});
            }
        }
        EXPECT_EQ(status->uKills + status->uLost, 0);
        if (main) engine::World::DestroyImmediate(main->gameObject());
    }
}

TEST_F(Towers, MainTowerFallTakesItsSecondaryTowerWithoutAnAttackerOrAShakeOfItsOwn) {
    C0* main = Make<C0>("C0", 1, -1000, 240);
    Make<C4>("C4", 1, 400, 200);
    engine::SceneObject* attacker = world_->CreateObject("attacker");
    BeHitInfo info(attacker, "E1");
    heard.clear();
    main->BeHit(1e6f, &info);
    std::vector<std::string> events;
    for (const std::string& e : heard)
        if (e.rfind("at ", 0) != 0 && e.rfind("ui ", 0) != 0) events.push_back(e);
    // The secondary tower's messages come first, so it falls before the main tower announces its
    // own end. The one shake, with a count of 26, belongs to the main tower; a secondary tower
    // brought down by a direct hit shakes with 6. The health ratio sent last is 0 despite the
    // oversized hit.
    EXPECT_EQ(events, (std::vector<std::string>{
                          "UnitBeKilled C4", "MSG_SecTowerDestroy A", "SecHitedByArmy A ", "shake 26 0.1 2 6",
                          "MSG_MainTowerDestroy A", "MainHitedByArmy A E1", "MainTowerHpUpdate A 0"}));
}

TEST_F(Towers, MainAndSecondaryTowersHoldTheirGridCellsForTheirSideUntilTheyFall) {
    BuildingGridMgr* grid = world_->CreateObject("Grid")->AddComponent<BuildingGridMgr>();
    struct Case {
        const char* code;
        int dir;
        float x, y;
        int cells;
    } cases[] = {{"C4", 1, 1000, 200, 6},
                 {"C4", -1, 3000, 200, 6},
                 {"C0", -1, 2000, 240, 10},
                 {"C2", 1, 1500, 50, 6},
                 {"C3", -1, 2500, 40, 6}};
    for (const Case& c : cases) {
        // Cells count from 1 up to and including GetMaxCeilIdx, and a mark holds the direction of
        // the side that owns the cell. The total includes the grid's own end cells, so the checks
        // compare it with the count taken before the tower was built.
        auto marked = [&] {
            int n = 0;
            for (int k = 1; k <= grid->GetMaxCeilIdx(); ++k) n += grid->Mark(k) == c.dir;
            return n;
        };
        const int before = marked();  // the grid's own end cells
        BaseFort* tower = Make<BaseFort>(c.code, c.dir, c.x, c.y);
        EXPECT_EQ(marked() - before, c.cells) << c.code << " " << c.dir;
        EXPECT_EQ(grid->Mark(grid->GetCeilIdx(c.x)), c.dir);
        // BeHit accepts a null hit info here, and the fall gives the cells back within this call,
        // with no frame in between.
        tower->BeHit(1e6f, nullptr);
        EXPECT_EQ(marked(), before) << c.code;
    }
}

}  // namespace
