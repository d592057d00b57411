/*
 * Checks the slot and achievement managers against small packaged tables. Slot totals and owned
 * counts are slot indexes worked out from the levels in the rows, and free slots subtract queue
 * lengths that the records view supplies. Achievement rows are grouped by metric, and a definition
 * can be reached through its group, its tier list or its id. A slot table that is not an object
 * empties the slots, while achievement text that does not parse leaves the old definitions in
 * place.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/data/tables/AchievementDataMgr.h"
#include "game/data/tables/PlayerRecordsView.h"
#include "game/data/tables/SlotMgr.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"

namespace {

using engine::LogKind;
using tables_test::TablesTest;

class SlotTables : public TablesTest {};

TEST_F(SlotTables, TotalsAndOwnedCountsAreSlotIndices) {
    // NormalLevel goes with army slots, SuperLevel with weapon slots and CardLevel with prop
    // slots. The total is the highest row key with a level above 0, so row 7 with its 0 does not
    // count and neither does row 4, which is no object. At level 4 army slot 2 still needs 5,
    // which leaves 1 owned.
    Package({{"slotData", R"({"1": {"NormalLevel": 1}, "2": {"NormalLevel": 5, "SuperLevel": 2},
                              "3": {"CardLevel": "8"}, "7": {"NormalLevel": 0}, "4": 3})"}});
    auto& mgr = SlotMgr::Inst();
    EXPECT_EQ(mgr.GetTotalArmySlotCnt(), 2);
    EXPECT_EQ(mgr.GetTotalWeaponSlotCnt(), 2);
    EXPECT_EQ(mgr.GetTotalPropSlotCnt(), 3);
    EXPECT_EQ(mgr.GetOwnedNormalSlotCnt(4), 1);
    EXPECT_EQ(mgr.GetOwnedSuperSlotCnt(4), 2);
    EXPECT_EQ(mgr.GetOwnedPropSlotCnt(4), 0);
    EXPECT_EQ(mgr.GetOwnedPropSlotCnt(8), 3);
    EXPECT_EQ(mgr.GetOwnedNormalSlotCnt(0), 0);
    struct Case {
        int index, army, weapon, prop;
    };
    // Indexes are clamped to 1 below and to the kind's own total above: army index 3 reads slot 2
    // and gives 5. A row without that kind's level reads 0, as prop index 1 does.
    const Case cases[] = {{-3, 1, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0},
                          {2, 5, 2, 0},  {3, 5, 2, 8}, {9, 5, 2, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(mgr.GetArmyslotUnlockLevel(c.index), c.army) << c.index;
        EXPECT_EQ(mgr.GetWeaponslotUnlockLevel(c.index), c.weapon) << c.index;
        EXPECT_EQ(mgr.GetPropslotUnlockLevel(c.index), c.prop) << c.index;
    }
}

TEST_F(SlotTables, ALaterSlotOpeningEarlierCountsEveryIndexBelowIt) {
    Package({{"slotData", R"({"1": {"NormalLevel": 1}, "2": {"NormalLevel": 9}, "3": {"NormalLevel": 4}})"}});
    // At level 5 slot 3 is open and slot 2, which needs 9, is not; the owned count is still the
    // highest open index, 3.
    EXPECT_EQ(SlotMgr::Inst().GetOwnedNormalSlotCnt(5), 3);
}

TEST_F(SlotTables, FreeSlotsSubtractTheQueuesAtThePlayersLevel) {
    Package({{"slotData", R"({"1": {"NormalLevel": 1, "SuperLevel": 1}, "2": {"NormalLevel": 1},
                              "3": {"NormalLevel": 2, "SuperLevel": 6}})"}});
    auto& mgr = SlotMgr::Inst();
    EXPECT_EQ(mgr.GetFreeArmySlotCnt(), 2);  // level 1, empty queues until the records say otherwise
    PlayerRecordsView::playerLevel.Install([] { return 3; });
    PlayerRecordsView::armyQueueLength.Install([] { return 4; });
    PlayerRecordsView::weaponQueueLength.Install([] { return 1; });
    // At level 3 three army slots are open and four are queued, 3 - 4 = -1, and the result is not
    // cut off at 0. Weapon slot 3 needs level 6, so there 1 - 1 = 0.
    EXPECT_EQ(mgr.GetFreeArmySlotCnt(), -1);
    EXPECT_EQ(mgr.GetFreeWeaponSlotCnt(), 0);
}

TEST_F(SlotTables, UnlockQueriesWithoutARowReadAsNeverReached) {
    Package({{"slotData", "{}"}});
    auto& mgr = SlotMgr::Inst();
    EXPECT_EQ(mgr.GetTotalArmySlotCnt(), 0);
    for (int index : {-1, 0, 1, 4}) {
        EXPECT_EQ(mgr.GetArmyslotUnlockLevel(index), INT_MAX);
        EXPECT_EQ(mgr.GetPropslotUnlockLevel(index), INT_MAX);
    }
    Package({{"slotData", R"({"1": {"NormalLevel": 1}, "3": {"NormalLevel": 6}})"}});
    SlotMgr::ManualReload();
    // A gap inside the table reads as never reached, while 5 is past the end and takes the last
    // slot's level.
    EXPECT_EQ(mgr.GetArmyslotUnlockLevel(2), INT_MAX);
    EXPECT_EQ(mgr.GetArmyslotUnlockLevel(5), 6);

    Package({{"slotData", "[]"}});
    SlotMgr::ManualReload();
    EXPECT_EQ(mgr.GetTotalArmySlotCnt(), 0);
    EXPECT_EQ(Logged(LogKind::Error, "slotData: not a JSON object"), 1);
}

class AchievementTables : public TablesTest {};

TEST_F(AchievementTables, DefinitionsGroupByMetricInTheOrderFirstNamed) {
    Package({{"achievementData", R"({
        "11": {"type": "JingYFF", "condition": 5, "reward": 10, "gold": "100"},
        "21": {"type": "ZhengFZ", "condition": 1, "reward": 20, "gold": 200},
        "12": {"type": "JingYFF", "condition": "10", "reward": 30, "gold": 300},
        "13": {"type": "jingyff", "condition": 1, "reward": 1, "gold": 1},
        "14": {"type": 2, "condition": 1, "reward": 1, "gold": 1},
        "15": {"type": "KeJDR", "condition": 1.5, "reward": 1, "gold": 1},
        "16": {"type": "KeJDR", "condition": 1, "reward": 1},
        "17": "KeJDR",
        "31": {"type": "KuLouSJZ", "condition": 60, "reward": 50, "gold": 500}})"}});
    auto& mgr = AchievementDataMgr::Inst();
    const auto& groups = mgr.GetAchievementData();
    // A bad row is skipped and reading goes on, so row 31 still gets in. No KeJDR row is valid,
    // and a metric without a valid row gets no group, which leaves three.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].first, AchievementUnlockType::JingYFF);
    ASSERT_EQ(groups[0].second.size(), 2u);
    EXPECT_EQ(groups[0].second[0]->id, "11");
    EXPECT_EQ(groups[0].second[1]->condition, 10);
    EXPECT_EQ(groups[1].first, AchievementUnlockType::ZhengFZ);
    EXPECT_EQ(groups[2].first, AchievementUnlockType::KuLouSJZ);
    EXPECT_EQ(mgr.GetAchievement("21")->gold, 200);
    EXPECT_EQ(mgr.GetAchievement("99"), nullptr);
    EXPECT_EQ(mgr.GetAchievement("13"), nullptr);
    EXPECT_EQ(Logged(LogKind::Error, "成就[jingyff]未定义!"), 1);
    EXPECT_EQ(Logged(LogKind::Error, "成就[2]未定义!"), 1);
    EXPECT_EQ(Logged(LogKind::Error, "achievementData: row 15: condition: \"1.5\" is not an integer"), 1);
    EXPECT_EQ(Logged(LogKind::Error, "achievementData: row 16: \"gold\" is missing"), 1);
    EXPECT_EQ(Logged(LogKind::Error, "achievementData: row 17: the row is not an object"), 1);
}

TEST_F(AchievementTables, AMetricsTiersAreItsDefinitionsInTableOrder) {
    Package({{"achievementData", R"({
        "5": {"type": "JingYFF", "condition": 10, "reward": 1, "gold": 1},
        "1": {"type": "ZhengFZ", "condition": 1, "reward": 1, "gold": 1},
        "4": {"type": "JingYFF", "condition": 5, "reward": 1, "gold": 1}})"}});
    std::vector<std::string> ids;
    for (const auto& tier : AchievementDataMgr::Inst().GetTiers(AchievementUnlockType::JingYFF))
        ids.push_back(tier->id);
    // Neither the ids nor the conditions are sorted: 5 stays ahead of 4.
    EXPECT_EQ(ids, (std::vector<std::string>{"5", "4"}));
    EXPECT_TRUE(AchievementDataMgr::Inst().GetTiers(AchievementUnlockType::KeJDR).empty());
    EXPECT_EQ(AchievementDataMgr::TypeName(AchievementUnlockType::KuLouSJZ), "KuLouSJZ");
    EXPECT_EQ(AchievementDataMgr::TypeName(static_cast<AchievementUnlockType>(0)), "");
}

TEST_F(AchievementTables, AnUnreadableTableKeepsTheDefinitions) {
    Package({{"achievementData", R"({"1": {"type": "WanMZY", "condition": 1, "reward": 1, "gold": 1}})"}});
    Package({{"achievementData", "not json"}});
    AchievementDataMgr::ManualReload();
    EXPECT_NE(AchievementDataMgr::Inst().GetAchievement("1"), nullptr);
    Package({{"achievementData", "{}"}});
    AchievementDataMgr::ManualReload();
    EXPECT_EQ(AchievementDataMgr::Inst().GetAchievement("1"), nullptr);
}

}  // namespace
