/*
 * Checks how a battle unit gets its numbers at set-up and what each later hit does to them. Units
 * are spawned with a side, 1 for the player and -1 for the enemy, and an x position; they take
 * attack, health and roles from their code, the tables and the active props. Hits then go through
 * BeHit, which changes the health, writes the outcome into an optional hit record and, on a kill,
 * updates the battle counters and the registry. Those counters, the registry and the list of
 * killed units belong to the fixture, so a test's expectations depend on the order of its hits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BeHitInfo.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UnitRecords.h"
#include "tests/game/battle/support/BattleFixture.h"

using namespace battle_test;

namespace {

class UnitRoot : public BattleFixture {};

TEST_F(UnitRoot, HitRecordFlagsSuperWeaponsByTheirItemType) {
    struct Case {
        const char* code;
        bool super;
    } cases[] = {{"M3", true}, {"M1", true}, {"", false}, {"E1", false}, {"Q7", false}};
    for (const Case& c : cases) {
        // There is no attacker object here, so the answer has to come from the code alone; an
        // empty code must give false, not fail.
        BeHitInfo info(nullptr, c.code);
        EXPECT_EQ(info.IsAttackerIsSuperWeapon(), c.super) << c.code;
    }
    engine::SceneObject* o = world_->CreateObject("attacker");
    BeHitInfo info(o, "M2");
    info.isKill = true;
    info.hitPos = {1, 2, 3};
    // Only the outcome of the hit is cleared. The attacker and its code stay, so one record can
    // serve hit after hit.
    info.ResetInfo();
    EXPECT_FALSE(info.isKill);
    EXPECT_EQ(info.hitPos.x, 0);
    EXPECT_EQ(info.hitPos.y, 0);
    EXPECT_EQ(info.hitPos.z, 0);
    EXPECT_EQ(info.Attacker(), o);
    EXPECT_EQ(info.AttackerUnitCode(), "M2");
    EXPECT_TRUE(info.IsAttackerIsSuperWeapon());
    engine::World::DestroyImmediate(o);
    EXPECT_EQ(info.Attacker(), nullptr);  // a gone attacker reads null, never dangles
}

TEST_F(UnitRoot, CategoryFollowsTheFirstLetter) {
    struct Case {
        const char* code;
        UnitCategory category;
    } cases[] = {{"E1", UnitCategory::Soldier},  {"J4", UnitCategory::Soldier},
                 {"T3", UnitCategory::Vehicle},  {"F2", UnitCategory::Aircraft},
                 {"S1", UnitCategory::Aircraft}, {"C0", UnitCategory::Fort},
                 {"Z1", UnitCategory::Soldier},  {"", UnitCategory::Soldier}};
    // Letters without a category of their own, as in Z1, and the empty code fall back to Soldier.
    for (const Case& c : cases) EXPECT_EQ(BaseBody::GetUnitCategory(c.code), c.category) << c.code;
}

TEST_F(UnitRoot, AttributesComeFromTheTablesAndRolesFromTheCode) {
    TestT2* t = Spawn<TestT2>(1, 0);
    EXPECT_EQ(t->UnitCode(), "T2");
    EXPECT_TRUE(t->ifA_());
    EXPECT_FLOAT_EQ(t->attack_, 100);
    EXPECT_FLOAT_EQ(t->health_, 300);
    EXPECT_EQ(t->attackCnt, 4);
    EXPECT_EQ(t->DmgEffCnt, 3);  // ceiling of 2.2
    EXPECT_FLOAT_EQ(t->attackInterval_, 2);
    // The last attack is set one interval before zero: with an interval of 2 it is -2, so at clock
    // 0 a full interval has already passed.
    EXPECT_FLOAT_EQ(t->lastAttackTime_, -2);
    EXPECT_EQ(t->DefenceType, UnitDefenceType::Armor);
    EXPECT_EQ(t->unitCategory, UnitCategory::Vehicle);
    EXPECT_FLOAT_EQ(t->attackRangeMin, 50);
    EXPECT_TRUE(t->IsInited);
    EXPECT_FLOAT_EQ(t->HpBarOffset().y, 100);  // the factory's table, default for a missing code

    // The third argument is the level. At level 2 this tower has attack 65, against the base of 60
    // that the prop test below relies on for a default spawn.
    TestC0* mainTower = Spawn<TestC0>(-1, 900, 2);
    EXPECT_TRUE(mainTower->IsBuilding);
    EXPECT_TRUE(mainTower->IsMainTower);
    EXPECT_FALSE(mainTower->ifA_());
    EXPECT_FLOAT_EQ(mainTower->health_, 3250);  // the experience table by level
    EXPECT_FLOAT_EQ(mainTower->attack_, 65);
    EXPECT_FLOAT_EQ(mainTower->HpBarOffset().y, 150);
    TestC4* secTower = Spawn<TestC4>(1, 100, 1);
    EXPECT_TRUE(secTower->IsSecTower);
    EXPECT_FLOAT_EQ(secTower->health_, 1500);
    EXPECT_FLOAT_EQ(secTower->attack_, 40);
    // S and F codes are both Aircraft, so this flag can't be derived from the category.
    EXPECT_TRUE(Spawn<TestS1>()->IgnoreAttack);
    EXPECT_FALSE(Spawn<TestF1>()->IgnoreAttack);
}

// A code no table knows reads 0 everywhere: dead from the start, and its interval is +inf (no UB).
TEST_F(UnitRoot, UnknownCodeIsDeadAndNeverAttacks) {
    class Unknown : public TestUnit {
        std::string Code() const override { return "E9"; }
    };
    engine::SceneObject* o = world_->CreateObject("unknown");
    Unknown* u = o->AddComponent<Unknown>();
    // This unit is added by hand, so Init has to be called here before its numbers can be read.
    u->Init(1, 1, "");
    EXPECT_EQ(u->health_, 0);
    EXPECT_TRUE(std::isinf(u->attackInterval_));
    // isinf accepts both infinities. The sign matters: with a negative interval, a wait compared
    // against it would count as over at once.
    EXPECT_GT(u->attackInterval_, 0);
    EXPECT_EQ(u->attackCnt, 0);
    BeHitInfo info(nullptr, "E1");
    // Set beforehand, so that false after the hit proves BeHit cleared it. A unit that starts dead
    // is not a loss either, so uLost stays 0.
    info.isKill = true;
    u->BeHit(10, &info);
    EXPECT_FALSE(info.isKill);
    EXPECT_EQ(status->uLost, 0);
    EXPECT_TRUE(registry->GetAliveUnits().empty());
}

TEST_F(UnitRoot, DamageRuleScalesByTheTargetsDefenceClass) {
    TestT2* attacker = Spawn<TestT2>(1, 0);
    struct Case {
        UnitDefenceType target;
        float scale;
    } cases[] = {{UnitDefenceType::Default, 0},  {UnitDefenceType::Soldier, 1},
                 {UnitDefenceType::Armor, 1.5f}, {UnitDefenceType::Air, 0},
                 {UnitDefenceType::Building, 1}, {static_cast<UnitDefenceType>(7), 0}};
    // The scale depends on the target's class, and a value outside the named ones gives 0, so an
    // unexpected class takes no damage.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(attacker->GetAttackScale(c.target), c.scale);

    // cnt 4, power 25: an armour target loses 150, a default one nothing.
    TestT1* armour = Spawn<TestT1>(-1, 100);
    TestX9* plain = Spawn<TestX9>(-1, 120);
    for (BaseBody* target : std::vector<BaseBody*>{armour, plain}) {
        // The attack is split over its shots and multiplied back: 100 / 4 * 4 * 1.5 = 150, which
        // takes the armour from 400 to 250. The plain target's scale is 0, so it keeps its 80.
        const float power = attacker->attack_ / static_cast<float>(attacker->attackCnt);
        target->BeHit(
            power * static_cast<float>(attacker->attackCnt) * attacker->GetAttackScale(target->DefenceType),
            attacker->GetBeHitInfo());
    }
    EXPECT_FLOAT_EQ(armour->health_, 250);
    EXPECT_FLOAT_EQ(plain->health_, 80);
}

TEST_F(UnitRoot, KillsOverkillAndHitsOnTheDead) {
    struct Case {
        const char* name;
        float health, power;
        bool kill;
        float left;
    } cases[] = {{"survives", 400, 399, false, 1},
                 {"exact kill", 400, 400, true, 0},
                 {"overkill", 400, 1e30f, true, 0},
                 {"huge overkill", 400, std::numeric_limits<float>::infinity(), true, 0}};
    int lost = 0;
    for (const Case& c : cases) {
        // Each row needs a fresh unit, because a kill ends the previous one. They are all on side
        // 1, so the kills add to uLost and never to uKills.
        TestT1* target = Spawn<TestT1>(1, 0);
        ASSERT_FLOAT_EQ(target->health_, c.health) << c.name;
        BeHitInfo info(nullptr, "T2");
        target->BeHit(c.power, &info);
        EXPECT_EQ(info.isKill, c.kill) << c.name;
        // Compared exactly because the health must be clamped: 400 minus infinity would otherwise
        // leave minus infinity.
        EXPECT_EQ(target->health_, c.left) << c.name;  // exactly 0 on overkill
        if (c.kill) ++lost;
        EXPECT_EQ(status->uLost, lost) << c.name;
        EXPECT_EQ(target->selfDestroyed, c.kill ? 1 : 0) << c.name;
        // A second lethal hit counts nothing more and clears the record.
        info.isKill = true;
        if (c.kill) {
            target->BeHit(1000, &info);
            EXPECT_FALSE(info.isKill) << c.name;
            EXPECT_EQ(status->uLost, lost) << c.name;
            EXPECT_EQ(target->selfDestroyed, 1) << c.name;
        }
    }
    EXPECT_EQ(status->uKills, 0);
    // Three of the four rows kill. The second hits on those dead units must not report them again.
    EXPECT_EQ(killed.size(), 3u);
}

// Bad powers come from bad table values (a NaN scale, a negative attack): no damage, no kill.
TEST_F(UnitRoot, NaNOrNegativePowerDoesNothing) {
    for (float power :
         {std::numeric_limits<float>::quiet_NaN(), -50.0f, -std::numeric_limits<float>::infinity()}) {
        TestT1* target = Spawn<TestT1>(-1, 0);
        // Below the starting 400 on purpose: if -50 healed the unit to 150, a cap at full health
        // could not hide it. A NaN that got through would turn the health itself into NaN, and
        // every later comparison with it would be false.
        target->health_ = 100;
        BeHitInfo info(nullptr, "T2");
        target->BeHit(power, &info);
        EXPECT_EQ(target->health_, 100) << power;
        EXPECT_FALSE(info.isKill) << power;
        EXPECT_EQ(target->selfDestroyed, 0) << power;
    }
    EXPECT_EQ(status->uKills, 0);
    EXPECT_TRUE(killed.empty());
}

TEST_F(UnitRoot, DeathCountsBySideWritesTheRecordAndLeavesTheRegistry) {
    TestE1* enemy = Spawn<TestE1>(-1, 300);
    TestE1* mine = Spawn<TestE1>(1, -300);
    ASSERT_EQ(registry->AllUnits().size(), 2u);
    BeHitInfo info(mine->gameObject(), "E1");
    enemy->BeHit(500, &info);
    EXPECT_TRUE(info.isKill);
    // The position is the victim's, 300, not the attacker's -300.
    EXPECT_FLOAT_EQ(info.hitPos.x, 300);
    EXPECT_EQ(status->uKills, 1);
    EXPECT_EQ(status->uLost, 0);
    // The dead unit leaves the registry within BeHit; no frame has run in between.
    ASSERT_EQ(registry->AllUnits().size(), 1u);
    EXPECT_EQ(registry->AllUnits()[0].get(), mine);
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_EQ(killed[0], enemy);
    mine->BeHit(500, nullptr);  // no record: still counted
    EXPECT_EQ(status->uLost, 1);
}

TEST_F(UnitRoot, IgnoreAttackTakesNothingAndLeavesTheRecord) {
    TestS1* carrier = Spawn<TestS1>(-1, 0);
    BeHitInfo info(nullptr, "E1");
    info.isKill = true;
    carrier->BeHit(1e9f, &info);
    EXPECT_FLOAT_EQ(carrier->health_, 500);
    // Unlike a hit on a dead unit, which clears the flag, a hit on an ignoring unit returns with
    // the record untouched.
    EXPECT_TRUE(info.isKill);
    EXPECT_EQ(status->uKills, 0);
}

// Player props AddNormalAtk 0.2 with the enemy's ReduceEnemyAtk 0.1: Atk 100 -> 110. A player C2
// with AddSuperAtk 0.5 gets 150 whatever the enemy holds. ReduceEnemyHp of the enemy weakens the
// player's health; AtkSpeedAdd shortens the interval.
TEST_F(UnitRoot, PropEffectsAtSetUp) {
    auto& props = PropRecordMgr::inst();
    for (const char* p : {"PA", "PS", "PT"}) props.InnerAdd(p, 1);
    LocalUserProfile::inst()->ConfPropList({"PA", "PS", "PT"});
    // Both sides' effects must be in place before the spawns below, since a unit takes them in
    // when it is set up.
    props.ResetPlayerActivePropsEffect();
    props.ResetEnemyPropsEffect(std::vector<std::string>{"PR", "PH"});

    TestT2* t = Spawn<TestT2>(1, 0);
    EXPECT_FLOAT_EQ(t->attack_, 110);
    // Health falls by a quarter, from 300 to 225, and the interval halves from 2 to 1. The last
    // attack time follows the changed interval, hence -1.
    EXPECT_FLOAT_EQ(t->initHealth_, 225);
    EXPECT_FLOAT_EQ(t->attackInterval_, 1);
    EXPECT_FLOAT_EQ(t->lastAttackTime_, -1);
    TestC2* fort = Spawn<TestC2>(1, 0);
    EXPECT_FLOAT_EQ(fort->attack_, 150);
    EXPECT_FLOAT_EQ(fort->health_, 625);
    TestC0* tower = Spawn<TestC0>(1, 0);
    // C0 gets the normal net bonus of 10%, not C2's super bonus, so the letter C alone does not
    // select the super effect.
    EXPECT_FLOAT_EQ(tower->attack_, 60 * 1.1f);
    // The enemy's units feel none of their own props: the player's props weaken them.
    TestT2* enemy = Spawn<TestT2>(-1, 0);
    EXPECT_FLOAT_EQ(enemy->attack_, 100);
    EXPECT_FLOAT_EQ(enemy->health_, 300);
}

TEST_F(UnitRoot, PhysicsHooks) {
    TestT1* bare = Spawn<TestT1>(1, 0);
    bare->ForceStop(true);  // no rigid body: only the flag
    EXPECT_TRUE(bare->isForceStop);
    EXPECT_FALSE(bare->enabled());  // waits for its deploy task
    EXPECT_TRUE(bare->isDeploying_);

    TestT1* t = Spawn<TestT1>(1, 0);
    auto* body = t->gameObject()->AddComponent<engine::RigidBody2D>();
    body->velocity({30, 40});
    t->ForceStop(true);
    EXPECT_TRUE(t->isForceStop);
    EXPECT_EQ(body->velocity().x, 0);
    EXPECT_EQ(body->velocity().y, 0);
    t->ForceStop(true);  // no change of the flag: no second push
    EXPECT_EQ(t->downForces, 1);
    t->ForceStop(false);
    EXPECT_FALSE(t->isForceStop);
    // The release is a change of the flag too, so it pushes once more. The repeated stop above
    // added nothing.
    EXPECT_EQ(t->downForces, 2);

    EXPECT_TRUE(t->IsFullHp());
    t->health_ -= 1;
    EXPECT_FALSE(t->IsFullHp());
    t->health_ = t->initHealth_ + 1;
    // Full means at or above the initial health, so a unit with 401 of 400 still counts as full.
    EXPECT_TRUE(t->IsFullHp());
}

}  // namespace
