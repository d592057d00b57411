/*
 * Packs small JSON tables into the store, queries the unit managers through their single
 * instances, and compares the answers, the null or zero fallbacks and the log lines. Data runs
 * from Package through a manager's reload into its rows, and from there into the getters. The
 * first package of a World triggers the reload by itself; after a later one a test has to call
 * ManualReload before it sees new rows. The managers feed one another: combined attributes join
 * base rows with level rows. The ArmyUtil tests at the end package nothing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "game/data/tables/PlayerRecordsView.h"
#include "game/data/tables/units/ArmyUtil.h"
#include "game/data/tables/units/UnitAttrDisiplayDataMgr.h"
#include "game/data/tables/units/UnitBasicAttrMgr.h"
#include "game/data/tables/units/UnitInfoMgr.h"
#include "game/data/tables/units/UnitLevelDataMgr.h"
#include "game/data/tables/units/UnitUpgradeExpMgr.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"

namespace {

using engine::LogKind;
using tables_test::TablesTest;
using Codes = std::vector<std::string>;

class UnitTables : public TablesTest {};

// Three tables take part. The base table gives each code its plain values, the upgrade table sets
// how many levels there are, and the level table overrides single attributes per level.
TEST_F(UnitTables, CombinedAttributesTakeTheLevelValueInPlaceOfTheBase) {
    // attrOrd names the columns, so T1 reads Atk 10, Hp 100 and the four scales 1 to 4, while E1
    // stops after Hp.
    Package({{"unitBasicAttr", R"({"attrOrd": "Atk,Hp,AtkSc1,AtkSc2,AtkSc3,AtkSc4",
                                   "attr": {"T1": "10,100,1,2,3,4", "E1": "5,50"}})"},
             {"unitUpgradeData", R"({"T1": {"cost": "0,100,200,400", "unlock": "1,3,5,8"},
                                     "E1": {"cost": "0,1,2,3", "unlock": 1}})"},
             {"unitAttrData", R"({"T1": {"Hp": "150,0,300,400"}})"}});
    struct Case {
        const char* code;
        int level;
        UnitAttrType attr;
        float expected;
    };
    // Both cost lists have four entries, so MaxLevel is 4 and T1's four Hp values match levels 1
    // to 4. Level 9 is therefore read as level 4, which gives 400.
    const Case cases[] = {
        {"E1", 1, UnitAttrType::Atk, 5},     // no level values: the base
        {"E1", 3, UnitAttrType::AtkSc1, 0},  // past the base row's values
        {"T1", 1, UnitAttrType::Hp, 150},    // the level replaces the base
        {"T1", 1, UnitAttrType::Atk, 10},    // what the level leaves out comes from the base
        {"T1", 2, UnitAttrType::Hp, 0},      // a level value of 0 replaces 100
        {"T1", 0, UnitAttrType::Hp, 150},    // below level 1 reads level 1
        {"T1", 9, UnitAttrType::Hp, 400},    // above MaxLevel reads the last level
        {"X9", 1, UnitAttrType::Hp, 0},      // a code in no table
    };
    auto& mgr = UnitBasicAttrMgr::Inst();
    for (const Case& c : cases)
        EXPECT_EQ(mgr.GetUnitCombineAttr(c.code, c.level).GetAttrValue(c.attr), c.expected)
            << c.code << c.level;
    // The Hp shortcut goes by the level values as well: the third entry of "150,0,300,400", not
    // the base 100.
    EXPECT_EQ(mgr.GetUnitHp("T1", 3), 300);
    EXPECT_EQ(mgr.GetUnitBasicAttr("X9"), nullptr);
    // An unknown code still yields a combination object. Its basicAttr is null, so check that
    // before reading through it; GetAttrValue copes and returned 0 for X9 above.
    EXPECT_EQ(mgr.GetUnitCombineAttr("X9", 1).basicAttr, nullptr);

    const UnitCombineAttr t1 = mgr.GetUnitCombineAttr("T1", 1);
    // The scale columns answer to defence types in a fixed order: AtkSc1 Soldier, AtkSc2 Armor,
    // AtkSc3 Air, AtkSc4 Building. The values 1 to 4 differ so that a swapped pair would show.
    EXPECT_EQ(t1.GetAttackScale(UnitDefenceType::Soldier), 1);
    EXPECT_EQ(t1.GetAttackScale(UnitDefenceType::Armor), 2);
    EXPECT_EQ(t1.GetAttackScale(UnitDefenceType::Air), 3);
    EXPECT_EQ(t1.GetAttackScale(UnitDefenceType::Building), 4);
    EXPECT_EQ(t1.GetAttackScale(UnitDefenceType::Default), 0);
    // Enum values outside the declared range, here 9 and -1, must read as 0 and not index past the
    // stored values.
    EXPECT_EQ(t1.GetAttackScale(static_cast<UnitDefenceType>(9)), 0);
    EXPECT_EQ(t1.GetAttrValue(static_cast<UnitAttrType>(-1)), 0);
    EXPECT_EQ(mgr.GetUnitBasicAttr("E1")->ToString(), R"([UnitBasicAttr: attrValues={"Atk":5,"Hp":50}])");
}

// Row length and column count need not agree. Long has seven values for five columns and loses the
// last two; Short has three, so Hp, the fourth column, reads 0. Num is a bare JSON number and
// counts as a row of one value, which lands in the first column, UDC.
TEST_F(UnitTables, BaseRowsFillTheColumnsTheyReach) {
    Package({{"unitBasicAttr", R"({"attrOrd": "UDC,DpTm,Atk,Hp,MovSpd",
                                   "attr": {"Long": "1,2,3,4,5,6,7", "Short": "1,2,3", "Num": 7}})"}});
    auto& mgr = UnitBasicAttrMgr::Inst();
    EXPECT_EQ(mgr.GetUnitBasicAttr("Long")->attrValues.size(), 5u);
    EXPECT_EQ(mgr.GetUnitBasicAttr("Long")->GetAttrValue(UnitAttrType::MovSpd), 5);
    EXPECT_EQ(mgr.GetUnitBasicAttr("Short")->attrValues.size(), 3u);
    EXPECT_EQ(mgr.GetUnitBasicAttr("Short")->GetAttrValue(UnitAttrType::Hp), 0);
    EXPECT_EQ(mgr.GetUnitBasicAttr("Num")->GetAttrValue(UnitAttrType::UDC), 7);
}

// Loading goes row by row in table order and stops at the first bad one: A is kept, B fails on
// "x", and C is not reached although it is well formed.
TEST_F(UnitTables, MalformedBaseTablesLogTheTableAndKeepTheRowsBeforeTheFault) {
    auto errors = ReloadErrors<UnitBasicAttrMgr>(
        {{"unitBasicAttr", R"({"attrOrd": "Atk,Hp", "attr": {"A": "1,2", "B": "1,x", "C": "3,4"}})"}});
    // The count can be exactly one because ReloadErrors throws away what the package's own reload
    // logged before it reloads again.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("unitBasicAttr: row B"), std::string::npos) << errors[0];
    auto& mgr = UnitBasicAttrMgr::Inst();
    EXPECT_NE(mgr.GetUnitBasicAttr("A"), nullptr);
    EXPECT_EQ(mgr.GetUnitBasicAttr("B"), nullptr);
    EXPECT_EQ(mgr.GetUnitBasicAttr("C"), nullptr);

    // The fault is now in the header, so no row can be read at all.
    errors = ReloadErrors<UnitBasicAttrMgr>(
        {{"unitBasicAttr", R"({"attrOrd": "Atk,Power", "attr": {"A": "1,2"}})"}});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("unitBasicAttr: attrOrd: \"Power\" names no member"), std::string::npos)
        << errors[0];
    // A was present after the previous load. Its absence shows that a reload drops the old rows
    // even when the new table fails.
    EXPECT_EQ(mgr.GetUnitBasicAttr("A"), nullptr);
}

// Costs and unlock levels index their lists differently. The cost at level n is entry n counted
// from zero, the price of going on to n + 1, so level 1 costs 100. The unlock level is entry n -
// 1, so level 1 unlocks at 1 and level 4 at 8.
TEST_F(UnitTables, UpgradeCostsAndUnlockLevelsClampToTheLevelRange) {
    Package({{"unitUpgradeData", R"({"T1": {"cost": "0,100,200,400", "unlock": "1,3,5,8"},
                                     "E1": {"cost": "0,100,200,400", "unlock": "1"}})"},
             {"unitAttrData", R"({"T1": {"Atk": "1,2,3,4,5,6"}})"}});
    auto& mgr = UnitLevelDataMgr::Inst();
    EXPECT_EQ(mgr.MaxLevel(), 4);
    struct Case {
        int level, cost, unlock;
    };
    // Level 0 is lifted to 1 and therefore costs 100, not the 0 that opens the list. At level 4
    // and above there is no next level, and INT_MAX stands for a price nobody can pay.
    const Case cases[] = {{0, 100, 1}, {1, 100, 1},     {2, 200, 3},
                          {3, 400, 5}, {4, INT_MAX, 8}, {9, INT_MAX, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(mgr.GetUpgradeCost("T1", c.level), c.cost) << c.level;
        EXPECT_EQ(mgr.GetUnitUnlockLevel("T1", c.level), c.unlock) << c.level;
    }
    // Two warnings, from the cost lookups at levels 4 and 9. An unknown code gets INT_MAX as well
    // but logs nothing.
    EXPECT_EQ(Logged(LogKind::Warning, "T1 已经到达最高级"), 2);
    EXPECT_EQ(mgr.GetUpgradeCost("X9", 1), INT_MAX);
    EXPECT_EQ(mgr.GetUnitUnlockLevel("X9", 1), INT_MAX);
    EXPECT_EQ(Logged(LogKind::Warning, "X9"), 0);
    EXPECT_EQ(mgr.GetUnitUnlockLevel("E1", 1), 1);
    // E1 lists one unlock level for four levels. A level inside the range but past the end of the
    // list counts as unreachable, and the last entry is not reused.
    EXPECT_EQ(mgr.GetUnitUnlockLevel("E1", 2), INT_MAX);

    // Six values on four levels: the last level takes the last value.
    const float atk[] = {1, 2, 3, 6};
    // Levels 1 to 3 take 1, 2 and 3, and level 4 skips ahead to 6, the end of the list.
    for (int level = 1; level <= 4; ++level)
        EXPECT_EQ(*mgr.GetRelativeAttr("T1", level)->Find(UnitAttrType::Atk), atk[level - 1]);
    auto none = mgr.GetRelativeAttr("X9", 2);
    EXPECT_EQ(none->size(), 0u);
    // An unknown code gets an empty record, not null, and repeated calls hand out the same object.
    EXPECT_EQ(mgr.GetRelativeAttr("X9", 2), none);
}

// E2 lacks "unlock" and ends the load, so E3 is not read and the three costs of E2 do not count.
// The last good row is E1 with two costs, hence a MaxLevel of 2 although T1 lists four.
TEST_F(UnitTables, MaxLevelComesFromTheLastCostRowAndABadRowEndsTheLoad) {
    Package({{"unitUpgradeData", R"({"T1": {"cost": "0,1,2,3", "unlock": "1"},
                                     "E1": {"cost": "0,1", "unlock": "1"},
                                     "E2": {"cost": "0,1,2"},
                                     "E3": {"cost": "0,1,2,3,4", "unlock": "1"}})"}});
    auto& mgr = UnitLevelDataMgr::Inst();
    EXPECT_EQ(mgr.MaxLevel(), 2);
    EXPECT_EQ(mgr.GetUpgradeCost("E1", 1), 1);
    EXPECT_EQ(mgr.GetUpgradeCost("E3", 1), INT_MAX);
    EXPECT_EQ(Logged(LogKind::Error, "unitUpgradeData: row E2: \"unlock\" is missing"), 1);

    Package({{"unitUpgradeData", R"({"T1": {"cost": "0,1.5", "unlock": "1"}})"}});
    // The World has had its first package, so the new table takes effect through this call. Costs
    // must be whole numbers; 1.5 fails the row, and T1 from the earlier load is gone too.
    UnitLevelDataMgr::ManualReload();
    EXPECT_EQ(Logged(LogKind::Error, "unitUpgradeData: row T1: cost"), 1);
    EXPECT_EQ(mgr.GetUpgradeCost("T1", 1), INT_MAX);
}

// Levels count from 1, and level 0 reads as level 1. Past the end the gain is 0, unlike the cost
// lookup, which clamps. The bare number 5 for T2 makes a list of one level.
TEST_F(UnitTables, UpgradeExperienceByLevel) {
    Package({{"unitUpgradeExpData", R"({"T1": "7,10,20", "E1": "", "T2": 5})"}});
    auto& mgr = UnitUpgradeExpMgr::Inst();
    EXPECT_EQ(mgr.GetMaxLevel("T1"), 3);
    EXPECT_EQ(mgr.GetMaxLevel("E1"), 0);
    EXPECT_EQ(mgr.GetMaxLevel("T2"), 1);
    EXPECT_EQ(mgr.GetMaxLevel("X9"), 0);
    EXPECT_EQ(mgr.GetGainExp("T1", 0), 7);
    EXPECT_EQ(mgr.GetGainExp("T1", 1), 7);
    EXPECT_EQ(mgr.GetGainExp("T1", 3), 20);
    EXPECT_EQ(mgr.GetGainExp("T1", 4), 0);
    EXPECT_EQ(mgr.GetGainExp("E1", 1), 0);
    EXPECT_EQ(mgr.GetGainExp("T2", 1), 5);
}

class UnitInfoTables : public TablesTest {
protected:
    // The base SetUp has to run first, since it creates the World and the settings that Package
    // relies on.
    void SetUp() override {
        TablesTest::SetUp();
        Package({{"unitInfo", R"({
            "E1": {"uLev": 1, "uCnd": 1, "ord": 2, "train": 3, "advPri": 100},
            "E2": {"uLev": 3, "uCnd": 1, "ord": 1},
            "E3": {"uLev": "3", "uCnd": 1, "ord": 1},
            "T4": {"uLev": 2, "uCnd": 2, "ord": 3},
            "T1": {"uLev": 6, "uCnd": 1, "ord": 5, "train": 2.5},
            "M1": {"uLev": 1, "uCnd": 1, "ord": 10},
            "C2": {"uLev": 4, "uCnd": 1, "ord": 11},
            "M6": {"uLev": 8, "uCnd": 1, "ord": 12},
            "C0": {"uLev": 1, "uCnd": 0},
            "S1": {"uLev": 1, "uCnd": 2, "ord": 13}})"}});
        // The hooks capture the fixture and read its fields at call time, so a test changes the
        // player's state by assigning a field, with no new Install.
        PlayerRecordsView::allUnlockedUnits.Install([this](int) { return unlocked; });
        PlayerRecordsView::allUnlockArmy.Install([this](int) { return pushedArmy; });
        PlayerRecordsView::allUnlockWeapon.Install([this](int) { return pushedWeapon; });
    }
    // All three start empty: a player who holds nothing.
    Codes unlocked, pushedArmy, pushedWeapon;
};

TEST_F(UnitInfoTables, RowsReadEveryKeyAsAnIntegerWithDefaults) {
    auto& mgr = UnitInfoMgr::Inst();
    // UnitType has no key in the row; it is derived from the code, as C2 turning out a Fort shows
    // below.
    EXPECT_EQ(
        mgr.GetUnitInfo("E1")->ToString(),
        "[UnitInfo: UnlockLevel=1, AdvPrice=100, UnlockCnd=level, TrainCost=3, Ord=2, UnitType=Normal]");
    EXPECT_EQ(mgr.GetUnitInfo("E3")->UnlockLevel, 3);
    EXPECT_EQ(mgr.GetTrainCost("T1"), 0);  // 2.5 is no integer
    EXPECT_EQ(mgr.GetTrainCost("X9"), 0);
    EXPECT_EQ(mgr.GetUnitInfo("X9"), nullptr);
    EXPECT_EQ(mgr.GetUnitInfo("C2")->UnitType, ITEM_TYPE::Fort);
    EXPECT_EQ(mgr.GetAllUnitInfo().size(), 10u);
    // The table keeps the order of the file. Sorted by code, C0 would come first.
    EXPECT_EQ(mgr.GetAllUnitInfo().begin()->first, "E1");
}

// The predecessor is the unit with the highest uLev below the unit's own, among those of the same
// kind and the same uCnd. For T1 at level 6 that is E2 at level 3; T4 is passed over because its
// uCnd is 2. For M6 at level 8 it is C2 at level 4, not M1 at level 1.
TEST_F(UnitInfoTables, EarlyUnlockNeedsTheNearestLowerUnitOfTheSameKindAndRule) {
    struct Case {
        Codes unlocked;
        const char* code;
        bool expected;
    };
    const Case cases[] = {
        {{}, "E1", false},                  // the lowest of its kind has no predecessor
        {{"E1"}, "E2", true},               // E1 is E2's predecessor
        {{"E1"}, "T1", false},              // T1's predecessor is E2 (level 3, first of the two)
        {{"E2"}, "T1", true},               //
        {{"E3"}, "T1", false},              // on equal levels the first row stays
        {{"M1"}, "C2", true},               // forts and super weapons are one kind: not Normal
        {{"E1"}, "C2", false},              //
        {{"M1", "C2"}, "M6", true},         //
        {{"E1", "E2", "T1"}, "T4", false},  // a push unit never
        {{"E2"}, "E2", false},              // already unlocked
        {{"E1"}, "X9", false},              // not in the table
    };
    for (const Case& c : cases) {
        unlocked = c.unlocked;
        EXPECT_EQ(UnitInfoMgr::Inst().IsCanEarlyUnlockUnit(c.code), c.expected) << c.code;
    }
}

// By ord the army is E2 and E3 (both 1, in file order), E1 (2), T1 (5). T4 with ord 3 slots in
// before T1 once the record lists it, so pushed units are sorted in and not appended. C0 with uCnd
// 0 stays out.
TEST_F(UnitInfoTables, UpgradeListsSortByOrdAndShowPushUnitsOnceHeld) {
    auto& mgr = UnitInfoMgr::Inst();
    EXPECT_EQ(mgr.GetTotalArmy(), (Codes{"E2", "E3", "E1", "T1"}));
    EXPECT_EQ(mgr.GetTotalWeapon(), (Codes{"M1", "C2"}));
    pushedArmy = {"T4"};
    pushedWeapon = {"S1", "M6"};
    EXPECT_EQ(mgr.GetTotalArmy(), (Codes{"E2", "E3", "E1", "T4", "T1"}));
    // S1 joins through the record. M6 has uCnd 1, and being named there does not bring it in.
    EXPECT_EQ(mgr.GetTotalWeapon(), (Codes{"M1", "C2", "S1"}));
}

// These lookups go by code alone and need no package. The first letter does not settle the kind:
// C1 is a Fort while C0 and C4 are Normal, and M7 has no support type although M1, M2, M5 and M6
// do.
TEST_F(UnitTables, FixedCodeTables) {
    const std::pair<const char*, ITEM_TYPE> items[] = {{"C4", ITEM_TYPE::Normal}, {"C0", ITEM_TYPE::Normal},
                                                       {"C1", ITEM_TYPE::Fort},   {"S2", ITEM_TYPE::Airborne},
                                                       {"M3", ITEM_TYPE::Super},  {"E1", ITEM_TYPE::Normal},
                                                       {"", ITEM_TYPE::Normal}};
    for (auto [code, type] : items) EXPECT_EQ(UnitInfoMgr::GetUnitItemType(code), type) << code;
    const std::pair<const char*, SupportUnitType> support[] = {
        {"M1", SupportUnitType::Ground}, {"M5", SupportUnitType::Ground},   {"M2", SupportUnitType::Air},
        {"M6", SupportUnitType::Air},    {"S1", SupportUnitType::Airborne}, {"M7", SupportUnitType::None},
        {"", SupportUnitType::None}};
    for (auto [code, type] : support) EXPECT_EQ(UnitBasicAttrMgr::GetSupportUnitType(code), type) << code;
}

// Commas are the sole separator. Items such as "Atk*AtkCnt" and "AtkRngMin-AtkRngMax" must reach
// the caller whole, with their operators.
TEST_F(UnitTables, DisplayRowsSplitAtCommas) {
    Package({{"unitAttrDisplayData", R"({"T1": "Hp,Atk*AtkCnt,AtkRngMin-AtkRngMax", "E1": ""})"}});
    auto& mgr = UnitAttrDisiplayDataMgr::Inst();
    EXPECT_EQ(*mgr.GetDisplayList("T1"), (Codes{"Hp", "Atk*AtkCnt", "AtkRngMin-AtkRngMax"}));
    EXPECT_EQ(*mgr.GetDisplayList("E1"), (Codes{""}));
    EXPECT_EQ(mgr.GetDisplayList("X9"), nullptr);
    EXPECT_EQ(Logged(LogKind::Warning, "X9未配置"), 1);
    // T1 has a display row, yet this lookup does not fall back to it.
    EXPECT_EQ(mgr.GetS1S2DisplayList("T1"), nullptr);
}

// Callers may keep a manager reference, a record or a combined value across a reload: the manager
// stays the same object, while records handed out earlier keep their old numbers.
TEST_F(UnitTables, ReloadReplacesRowsInPlaceAndRecordsHandedOutStay) {
    Package({{"unitInfo", R"({"E1": {"train": 3}})"},
             {"unitBasicAttr", R"({"attrOrd": "Hp", "attr": {"E1": "100"}})"},
             {"unitUpgradeData", R"({"E1": {"cost": "0,1", "unlock": "1,1"}})"},
             {"unitAttrData", R"({"E1": {"Hp": "110,120"}})"}});
    auto& info = UnitInfoMgr::Inst();
    auto before = info.GetUnitInfo("E1");
    UnitCombineAttr heldBefore = UnitBasicAttrMgr::Inst().GetUnitCombineAttr("E1", 2);

    // A later package in the same run reloads nothing by itself.
    Package({{"unitInfo", R"({"E2": {"train": 4}})"},
             {"unitBasicAttr", R"({"attrOrd": "Hp", "attr": {"E1": "200"}})"},
             {"unitUpgradeData", R"({"E1": {"cost": "0,1", "unlock": "1,1"}})"},
             {"unitAttrData", R"({"E1": {"Hp": "210,220"}})"}});
    EXPECT_NE(info.GetUnitInfo("E1"), nullptr);
    // GetUnitHp draws on both the base and the level tables, so both managers have to reload
    // before it can answer from the second package.
    for (auto reload :
         {&UnitInfoMgr::ManualReload, &UnitBasicAttrMgr::ManualReload, &UnitLevelDataMgr::ManualReload})
        reload();
    EXPECT_EQ(&UnitInfoMgr::Inst(), &info);
    EXPECT_EQ(info.GetUnitInfo("E1"), nullptr);
    EXPECT_EQ(info.GetTrainCost("E2"), 4);
    EXPECT_EQ(before->TrainCost, 3);
    EXPECT_EQ(heldBefore.GetAttrValue(UnitAttrType::Hp), 120);
    // The same question as heldBefore, asked again: 220 from the new level row against the 120
    // still held.
    EXPECT_EQ(UnitBasicAttrMgr::Inst().GetUnitHp("E1", 2), 220);
}

TEST(ArmyUtil, OlderFormulasOnTheFixedTables) {
    EXPECT_EQ(ArmyUtil::CalLevelUp(100, 0.1f, 1, 2.0f), 100.0f);
    // 0.1f has no exact binary form, so this result is compared with a tolerance; at level 1 the
    // base comes back unchanged and an exact comparison holds.
    EXPECT_FLOAT_EQ(ArmyUtil::CalLevelUp(100, 0.1f, 3, 2.0f), 260.0f);
    EXPECT_EQ(ArmyUtil::GetArmyAttr("T2", ARMY_ATTR::HEALTH), 450);
    EXPECT_EQ(ArmyUtil::GetArmyAttr("X9", ARMY_ATTR::HEALTH), 0);
    EXPECT_EQ(ArmyUtil::GetHealthWithNameAndLevel("E1", 1), 100);
    EXPECT_EQ(ArmyUtil::GetHealthWithNameAndLevel("E1", 3), 130);
    EXPECT_EQ(ArmyUtil::GetSpeedWithNameAndLevel("E1", 2), 99);
    EXPECT_EQ(ArmyUtil::GetAttackWithNameAndLevel("E1", 2), 6);  // 5.125 up
    EXPECT_EQ(ArmyUtil::GetDPSWithNameAndLevel("E1", 1), 20);
    EXPECT_EQ(ArmyUtil::GetDPSWithNameAndLevel("E1", 2), 22);
    EXPECT_EQ(ArmyUtil::GetUpgradePriceWithNameAndLevel("E1", 2), 27 * 4 + 50);
    // The price at this level does not fit an int; it is capped at INT_MAX and must not wrap
    // around.
    EXPECT_EQ(ArmyUtil::GetUpgradePriceWithNameAndLevel("E1", 100000), INT_MAX);
    EXPECT_EQ(ArmyUtil::GetUpgradePriceWithNameAndLevel("X9", 2), 0);

    // The pairs sit on both sides of a threshold: level 2 starts at 150, level 3 at 850 and level
    // 25, the last, at 1382450. Negative experience still means level 1.
    const std::pair<int, int> commander[] = {{-5, 1},  {149, 1},      {150, 2},      {849, 2},
                                             {850, 3}, {1382449, 24}, {1382450, 25}, {INT_MAX, 25}};
    for (auto [exp, level] : commander) EXPECT_EQ(ArmyUtil::GetCommanderLevel(exp), level) << exp;
    // The two-argument form takes the level to start from, then the experience. A start of -3 is
    // treated like the lowest level, so 900 is found at level 3.
    EXPECT_EQ(ArmyUtil::GetCommanderLevel(1, 150), 2);
    EXPECT_EQ(ArmyUtil::GetCommanderLevel(-3, 900), 3);
    EXPECT_EQ(ArmyUtil::GetCommanderLevel(2, 100), 1);
    EXPECT_EQ(ArmyUtil::GetCommanderLevel(5, 900), 25);  // searched upwards from 5 only
    // Progress is the share of the current level already covered. At level 1 that is 75 / 150; at
    // level 2 it is (500 - 150) / (850 - 150) = 350 / 700. Level 0 counts as level 1, and the last
    // level reads as full whatever the experience.
    EXPECT_EQ(ArmyUtil::GetLevelProcess(75, 1), 0.5f);
    EXPECT_EQ(ArmyUtil::GetLevelProcess(75, 0), 0.5f);
    EXPECT_EQ(ArmyUtil::GetLevelProcess(500, 2), 0.5f);
    EXPECT_EQ(ArmyUtil::GetLevelProcess(0, 25), 1.0f);
}

// Without an installed record each unit counts as level 1, so callers need not check whether
// player data is there yet.
TEST(ArmyUtil, UnitLevelComesFromTheRecordsOnceInstalled) {
    engine::World world;
    EXPECT_EQ(ArmyUtil::GetArmyLevelByName("E1"), 1);
    PlayerRecordsView::unitLevel.Install([](const std::string& code) { return code == "E1" ? 4 : 1; });
    EXPECT_EQ(ArmyUtil::GetArmyLevelByName("E1"), 4);
}

}  // namespace
