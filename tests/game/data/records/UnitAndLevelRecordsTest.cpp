/*
 * Loads small JSON records into the managers for units, props, levels, tutorial and battles, then
 * checks what their getters, queues and requests make of them. Many answers combine the fixture's
 * tables, the player's experience and the loaded record, so tests set experience and records
 * before they ask a question or fill a queue. Outgoing requests land in `sent`, which shows what a
 * call sends and when it stays silent. Wrong types, unknown codes and out-of-range numbers are
 * mixed in to pin down what they read as.
 */
#include <gtest/gtest.h>

#include "game/data/records/LevelRecords.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "tests/game/data/records/RecordsTestSupport.h"

namespace {

using records_test::RecordsTest;
using Codes = std::vector<std::string>;

class UnitRecords : public RecordsTest {};

TEST_F(UnitRecords, UnlockListsFollowTheLevelRuleAndThePurchases) {
    auto& units = UnitRecordMgr::inst();
    // J1 is bought twice and E1 is both bought and open by level, yet each is listed once. J1
    // follows the level-opened units here, while GetAllUnlockArmy puts it first, in line with its
    // `ord` of 0. M6, with `uCnd` 0, stays out even at level 3.
    units.LoadPurchasedUnits(R"(["J1", "E1", "J1"])");
    EXPECT_EQ(units.GetAllUnlockedUnits(1), (Codes{"E1", "C2", "J1"}));
    EXPECT_EQ(units.GetAllUnlockArmy(3), (Codes{"J1", "E1", "E2", "T1"}));
    EXPECT_EQ(units.GetAllUnlockWeapon(3), (Codes{"S1", "C2"}));
    for (const char* w : {"S1", "C2", "AM", "xxC"}) EXPECT_TRUE(UnitRecordMgr::IsWeaponCode(w)) << w;
    for (const char* a : {"E1", "T3", "F2"}) EXPECT_FALSE(UnitRecordMgr::IsWeaponCode(a)) << a;
    units.LoadPurchasedUnits(R"({"E1": 1})");  // wrong shape: empty
    EXPECT_TRUE(units.PurchasedUnits().empty());
}

TEST_F(UnitRecords, UpgradeAndEarlyUnlock) {
    auto& units = UnitRecordMgr::inst();
    units.LoadUnitsLevel(R"({"E1": 0, "T1": -2, "E2": 3})");
    EXPECT_EQ(units.GetUnitLevel("E1"), 1);
    EXPECT_EQ(units.GetUnitLevel("none"), 1);
    EXPECT_EQ(units.GetUnitLevel("E2"), 3);
    // The cost is the second number of E1's row "0,40,90", and the same 40 shows up as player
    // experience.
    units.UpgradeUnit("E1");  // 40 experience for level 2
    EXPECT_EQ(units.GetUnitLevel("E1"), 2);
    EXPECT_EQ(UserProfile::inst().Exp(), 40);
    EXPECT_EQ(Methods(), (std::vector<std::string>{"UpgradeUnitLevel"}));

    int events = 0;
    Messenger<Codes>::AddListener("MSG_UnlockNewUinit", Messenger<Codes>::Handler([&](const Codes& c) {
                                      EXPECT_EQ(c, Codes{"T1"});
                                      ++events;
                                  }));
    // At 40 experience the player is still level 1 and T1 needs level 3, so this buys ahead of the
    // level rule. The first call broadcasts the code and sends AdvUnlockUnit; the second does
    // neither.
    units.UnlockUnit("T1");
    units.UnlockUnit("T1");  // already bought: nothing more
    EXPECT_EQ(units.GetUnitLevel("T1"), 1);
    EXPECT_EQ(units.UnitsLevelDic().at("T1"), -2);  // an existing entry keeps its level
    EXPECT_EQ(events, 1);
    EXPECT_EQ(Methods(), (std::vector<std::string>{"UpgradeUnitLevel", "AdvUnlockUnit"}));
    EXPECT_TRUE(units.IsUnlock("T1"));
}

TEST_F(UnitRecords, PropsArePurchasedUsedAndSummedForBothSides) {
    auto& props = PropRecordMgr::inst();
    props.LoadPurchasedProps(R"({"P1": 3, "P2": "1"})");
    // A purchase adds the table's `Count`, not one piece: 3 + 5 = 8.
    props.PurchaseProps("P1", 1);
    EXPECT_EQ(props.GetPropsCount("P1"), 8);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].values, Json::array({"P1"}));
    struct Use {
        const char* code;
        int n, used, left;
    };
    // The rows run in order on one shrinking stock. Zero and negative amounts take nothing, and
    // asking for 9 with 5 left uses just those 5.
    const Use uses[] = {{"P1", 0, 0, 8}, {"P1", -3, 0, 8}, {"P1", 3, 3, 5}, {"P1", 9, 5, 0}, {"P9", 1, 0, 0}};
    for (const auto& u : uses) {
        EXPECT_EQ(props.UseProps(u.code, u.n), u.used) << u.code << " " << u.n;
        EXPECT_EQ(props.GetPropsCount(u.code), u.left) << u.code << " " << u.n;
    }
    EXPECT_EQ(props.GetAllOwnProps(), Codes{"P2"});
    EXPECT_EQ(PropDataMgr::Inst().GetAllProp(), (Codes{"P1", "P2"}));  // never the "none" row

    props.InnerAdd("P1", 3);
    LocalUserProfile* local = LocalUserProfile::inst();
    local->ConfPropList({"P1", "P1", "P1", "P9"});
    local->ChooseGame(GameMode::Normal, "1");
    // The sums follow the queue and the chosen game, so this is called again after each
    // ChooseGame. Three P1 at 0.1 give 0.3; the unknown P9 adds nothing.
    props.ResetActivePropsEffect();
    EXPECT_FLOAT_EQ(props.GetPlayerActivePropsEffect(PropEffectType::AddNormalAtk), 0.3f);
    ASSERT_TRUE(props.EnemyActiveProps());
    EXPECT_EQ(props.EnemyActiveProps()->size(), 2u);  // aiData gives level 1 two props
    // One P2 gives 0.2; two of them would give 0.4, so the enemy's pair holds a single P2.
    EXPECT_FLOAT_EQ(props.GetEnemyActivePropsEffect(PropEffectType::ReduceEnemyHp), 0.2f);
    local->ChooseGame(GameMode::Zombie, "");
    props.ResetActivePropsEffect();
    EXPECT_TRUE(props.EnemyActiveProps()->empty());
    EXPECT_EQ(props.GetEnemyActivePropsEffect(PropEffectType::ReduceEnemyHp), 0.0f);

    auto& packs = FixedPackDataRecordMgr::inst();
    packs.LoadRecord(R"({"pack1": "abc", "pack2": 3})");
    EXPECT_TRUE(packs.IsIapPurchased("pack1"));
    EXPECT_FALSE(packs.IsIapPurchased("pack3"));
}

class LevelRecords : public RecordsTest {};

TEST_F(LevelRecords, MasksAndTheUnlockChain) {
    // Subtask n is bit n - 1, so {1, 3} becomes 1 + 4 = 5. A mask of -1 has every bit set but
    // yields no subtasks.
    EXPECT_EQ(LevelRecordMgr::IdxsToMask({1, 3}), 5);
    EXPECT_EQ(LevelRecordMgr::MaskToIdxs(5), (std::vector<int>{1, 3}));
    EXPECT_TRUE(LevelRecordMgr::MaskToIdxs(-1).empty());
    const std::pair<int, bool> tasks[] = {{2, false}, {3, true}, {0, false}, {-1, false}, {40, false}};
    for (auto [idx, passed] : tasks) EXPECT_EQ(LevelRecordMgr::IsTaskPassed(5, idx), passed) << idx;

    auto& levels = LevelRecordMgr::inst();
    EXPECT_EQ(levels.GetNewlevelId(), 1);
    EXPECT_TRUE(levels.IsNormalLevelOpen("1"));
    EXPECT_FALSE(levels.IsNormalLevelOpen("2"));
    EXPECT_TRUE(levels.IsNormalLevelOpen("PVP3"));
    // Only the value 1 is a win, so level 2 stays the newest. Mask 5 gives level 1 two subtasks;
    // level 5 has one too, but it is left out of the total.
    levels.LoadRecord(R"({"win": {"1": 1, "2": 2, "3": "x"}, "normal": {"1": 5, "5": 1}})");
    EXPECT_FALSE(levels.IsNormalLevelPassed("2"));  // 2 is no win
    EXPECT_FALSE(levels.IsNormalLevelOpen("Online"));
    EXPECT_EQ(levels.GetNewlevelId(), 2);
    EXPECT_EQ(levels.GetNormalLevelPassedSubtaskCnt("1"), 2);
    EXPECT_EQ(levels.GetAllNormalLevelPassedSubtaskCnt(), 2);  // level 5 is not open
    levels.SetLevelWin("2");
    EXPECT_TRUE(levels.IsNormalLevelOpen("Online"));
    Json win = Json::object();
    for (int n = 1; n <= 20; ++n) win[std::to_string(n)] = 1;
    levels.LoadRecord(JsonText(Json{{"win", win}}));
    EXPECT_EQ(levels.GetNewlevelId(), LevelRecordMgr::NormalAllPassed);
    EXPECT_EQ(levels.GetPassedNormalLevelCount(), 20);
    EXPECT_EQ(levels.RandomSeed(), -1);
}

TEST_F(LevelRecords, DareStageAndPeriod) {
    auto& levels = LevelRecordMgr::inst();
    levels.LoadRecord(R"({"dare": {"stg": 3, "prd": 0}, "week": {"day": "2001-01-01"}})");
    // The next stage is the stored one plus one, limited by the four rows of dareModeData: 3 gives
    // 4, and 4 gives 4 again.
    EXPECT_EQ(levels.CalcNextStage(), 4);
    levels.IncreaseDareStage();
    levels.IncreaseDareStage();
    EXPECT_EQ(levels.DareMaxStage(), 4);  // held at the table's top
    EXPECT_EQ(levels.CalcNextStage(), 4);
    levels.TryToResetPeriod();  // the week record is from another week
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(levels.LastWeekFirstDay(), "2001-01-01");
}

TEST_F(LevelRecords, TutorialAndBattleRecords) {
    auto& ts = TSRecordMgr::inst();
    ts.LoadTSData(R"({"Toturial": ["st_1", "st_3"]})");
    EXPECT_TRUE(ts.IsCompleteToturial(ToturialStage::TS_Main_01));
    EXPECT_FALSE(ts.IsCompleteToturial(ToturialStage::TS_Upgrade_02));
    // Repeats are kept: two loaded entries plus two calls make four, and each call sends its own
    // request.
    ts.SetStageComplete(ToturialStage::TS_Upgrade_02);
    ts.SetStageComplete(ToturialStage::TS_Upgrade_02);
    EXPECT_EQ(ts.ToturialStageData().size(), 4u);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].method, "HandleToturialStageData");
    EXPECT_EQ(sent[1].values, Json::array({2}));
    EXPECT_FALSE(sent[1].withMask);
    ts.LoadTSData("");
    EXPECT_FALSE(ts.IsCompleteToturial(ToturialStage::TS_Main_01));

    auto& battles = BattleRecordMgr::inst();
    // Whole numbers load as numbers or as text; the fractional 1.5 becomes 0, not 1.
    battles.LoadRecord(R"({"PvpWinCount": 3, "TotalTime": "12", "TotalKills": 1.5})");
    EXPECT_EQ(battles.PvpWinCount, 3);
    EXPECT_EQ(battles.TotalTime, 12);
    EXPECT_EQ(battles.TotalKills, 0);
}

class LocalProfile : public RecordsTest {};

TEST_F(LocalProfile, ChooseGameForEachMode) {
    LocalUserProfile* local = LocalUserProfile::inst();
    // The dare stage comes from the level record, so that is loaded first: stored stage 3 leads to
    // 4, hence "CL4" and its scene in levelCfgData.
    LevelRecordMgr::inst().LoadRecord(R"({"dare": {"stg": 3}})");
    local->ChooseGame(GameMode::Dare, "ignored");
    EXPECT_EQ(local->LevID, "CL4");
    EXPECT_EQ(local->FightDareStage, 4);
    EXPECT_EQ(local->BattleScene, "DareScene");
    LevelRecordMgr::inst().LoadRecord(R"({"dare": {"stg": 10}})");
    local->ChooseGame(GameMode::Dare, "");
    EXPECT_EQ(local->FightDareStage, 4);  // the table's top stage
    local->ChooseGame(GameMode::Train, "7");
    EXPECT_EQ(local->LevID, "1");
    EXPECT_EQ(local->BattleScene, "Train");
    local->ChooseGame(GameMode::Normal, "2");
    EXPECT_EQ(local->BattleScene, "Scene2");
    local->ChooseGame(GameMode::None, "2");
    EXPECT_EQ(local->BattleScene, "1");
}

TEST_F(LocalProfile, QueuesAreFilteredAgainstTheUnlockStateAndStoredPerPlayer) {
    // The id prefixes the preference keys, and the experience sets the level the queues are
    // filtered by, so both come first.
    UserProfile::inst().id(42);
    UserProfile::inst().Exp(100);  // level 2
    LocalUserProfile* local = LocalUserProfile::inst();
    std::vector<std::pair<std::string, int>> drags;
    Messenger<std::string, int>::AddListener(
        "MSG_OnUIDragUnit", Messenger<std::string, int>::Handler(
                                [&](const std::string& id, int n) { drags.emplace_back(id, n); }));
    // The second E2 is a duplicate and T1 needs level 3; the filtered list is what gets stored.
    local->ConfArmyList({"E2", "E1", "E2", "T1"});
    EXPECT_EQ(local->ConfArmyList(), (Codes{"E2", "E1"}));
    EXPECT_EQ(engine::Prefs::GetString("42_confArmyList"), "E2,E1");
    local->ConfWeaponList({"S1", "M6", "C2"});
    EXPECT_EQ(drags.back(), (std::pair<std::string, int>{"ID_Weapon", -1}));
    EXPECT_EQ(local->ConfWeaponList(), (Codes{"S1", "C2"}));

    // Unlike units, props may repeat in the queue: P2 sits there twice with three owned. Asking
    // for a second P1, with one owned, leaves the count at 3.
    PropRecordMgr::inst().LoadPurchasedProps(R"({"P1": 1, "P2": 3})");
    local->ConfPropList({"P1", "P2", "P2"});
    EXPECT_EQ(drags.back(), (std::pair<std::string, int>{"ID_Prop", 1}));
    EXPECT_EQ(local->ConfPropList(), (Codes{"P1", "P2", "P2"}));
    local->Add2ConfList("P1");
    EXPECT_EQ(local->GetConfPropCount(), 3);

    // Stored text passes the same filter on load: empty pieces are skipped, T1 is too high for
    // level 1, and the cleaned list is written back. Experience must drop before the load for
    // that.
    engine::Prefs::SetString("42_confArmyList", ",T1,,E1,");
    UserProfile::inst().Exp(0);  // back to level 1: E1 only
    local->LoadLocalProfile();
    EXPECT_EQ(local->ConfArmyList(), Codes{"E1"});
    EXPECT_EQ(engine::Prefs::GetString("42_confArmyList"), "E1");

    // Both names are listed before the unlock; the tip for E2 outlasts the first visit and goes
    // with the second.
    local->Add2VisitList("Child_Queue");
    local->Add2VisitList("Child_Upgrade");
    local->OnUnitUnlock(Codes{"E2"});
    local->Visit("Child_Queue");
    EXPECT_TRUE(local->IsUnitTipVisible("E2"));
    local->Visit("Child_Upgrade");
    EXPECT_FALSE(local->IsUnitTipVisible("E2"));
}

}  // namespace
