/*
 * Checks the two level managers: one turns level rows into scenes, towers and forts, the other
 * reads sub-tasks and time limits from a pair of tables. The tests install small JSON tables with
 * Package or ReloadErrors and compare the parsed objects through their ToString text. A table that
 * is packaged after a manager has loaded reaches it through ManualReload. The fault tests place a
 * bad row B between good rows, which shows both what is kept and where reading ends.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/base/Random.h"
#include "game/data/tables/levels/LevelCfgDataMgr.h"
#include "game/data/tables/levels/LevelRewardDataMgr.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"

namespace {

using engine::LogKind;
using tables_test::TablesTest;

class LevelTables : public TablesTest {};

// Joins the forts without a separator, so one string comparison covers their number, their order
// and every printed field.
std::string Forts(const std::vector<FortCfgInfo>& list) {
    std::string out;
    for (const auto& f : list) out += f.ToString();
    return out;
}

TEST_F(LevelTables, LevelRowsParseTowersAndFortsInOrder) {
    // In "ft", '#' separates forts and ':' splits x from direction, so "120:1#3000:-1" gives two
    // C1 forts. In "pb" and "eb" the part before ':' is the unit code instead.
    Package({{"levelCfgData", R"({
        "1": {"sc": "3", "mtLev": 2, "ftLv": "4", "ft": "120:1#3000:-1", "pb": "C2:400", "eb": "C3:2600#C2:2800"},
        "2": {},
        "3": {"sc": 7, "mtLev": 1.5, "ft": "", "pb": ""}})"}});
    auto& mgr = LevelCfgDataMgr::Inst();
    auto one = mgr.GetLevelCfgData("1");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->scene, "3");
    EXPECT_EQ(one->mainTowerLev, 2);
    EXPECT_EQ(one->fortLev, 4);
    EXPECT_EQ(
        Forts(one->fortInfo),
        "[FortCfgInfo: unitCode = C1, x=120, direction=1][FortCfgInfo: unitCode = C1, x=3000, direction=-1]");
    // The "pb" entries come first with direction 1, then the "eb" entries with direction -1. The
    // direction follows from the key, as the text holds only code and x.
    EXPECT_EQ(
        Forts(one->c2c3List),
        "[FortCfgInfo: unitCode = C2, x=400, direction=1][FortCfgInfo: unitCode = C3, x=2600, direction=-1]"
        "[FortCfgInfo: unitCode = C2, x=2800, direction=-1]");
    EXPECT_EQ(mgr.GetLevelCfgData("2")->ToString(),
              "[LevelCfgData: levID=2, scene=, mainTowerLev=0, fortLev=0, fortInfo=[], c2c3List=[]]");
    EXPECT_EQ(mgr.GetLevelScene("3"), "7");
    EXPECT_EQ(mgr.GetLevelCfgData("3")->mainTowerLev, 0);  // 1.5 is no integer
    // An unknown level still has a scene, the fallback "1", although its row lookup gives null.
    EXPECT_EQ(mgr.GetLevelScene("99"), "1");
    EXPECT_EQ(mgr.GetLevelCfgData("99"), nullptr);
}

TEST_F(LevelTables, OnlineAndZombieLevelsArePooledByPrefix) {
    Package({{"levelCfgData", R"({"PVPZB1": {}, "1": {}, "ZB1": {}, "PVP2": {}, "zb3": {}, "ZB2": {}})"}});
    auto& mgr = LevelCfgDataMgr::Inst();
    // The lists keep the order of the table: sorted, PVP2 would come before PVPZB1. PVPZB1 counts
    // only as online because the match is on the start of the id, and lower-case zb3 lands in
    // neither list.
    EXPECT_EQ(mgr.PvpIdList(), (std::vector<std::string>{"PVPZB1", "PVP2"}));
    EXPECT_EQ(mgr.ZombieIdList(), (std::vector<std::string>{"ZB1", "ZB2"}));
    std::set<std::string> drawn;
    // The fixed seed makes the draws repeatable, and 64 draws from two ids are plenty for both to
    // turn up.
    engine::Random::InitState(11);
    for (int i = 0; i < 64; ++i) drawn.insert(mgr.GetRandomPvpID());
    EXPECT_EQ(drawn, (std::set<std::string>{"PVPZB1", "PVP2"}));

    Package({{"levelCfgData", R"({"1": {}})"}});
    // The manager has already loaded the first table, so the new one needs an explicit reload. The
    // reference taken above stays valid and sees the emptied lists.
    LevelCfgDataMgr::ManualReload();
    EXPECT_EQ(mgr.GetRandomPvpID(), "");
    EXPECT_EQ(mgr.GetRandomZombieID(), "");
}

TEST_F(LevelTables, AMalformedFortPieceEndsTheLoadAfterTheRowsBeforeIt) {
    struct Case {
        const char* row;
        const char* problem;
    };
    // An empty "ft" is a valid empty list, but an empty piece after a '#' is a fault. A position
    // only has to be a number, while a direction has to be an integer.
    const Case cases[] = {
        {R"({"ft": "120"})", "levelCfgData: row B: ft: \"120\" is not two parts"},
        {R"({"ft": "120:1#"})", "levelCfgData: row B: ft: \"\" is not two parts"},
        {R"({"ft": "x:1"})", "levelCfgData: row B: x: \"x\" is not a number"},
        {R"({"ft": "120:1.5"})", "levelCfgData: row B: direction: \"1.5\" is not an integer"},
        {R"({"pb": "C2"})", "levelCfgData: row B: pb: \"C2\" is not two parts"},
        {R"({"eb": "C2:far"})", "levelCfgData: row B: x: \"far\" is not a number"},
        {R"("B")", "levelCfgData: row B: the row is not an object"},
    };
    for (const Case& c : cases) {
        Package({{"levelCfgData",
                  std::string(R"({"A": {"sc": "2"}, "B": )") + c.row + R"(, "C": {"sc": "5"}})"}});
        // Drops the errors logged so far, so that the check after the reload sees only those of
        // this case.
        TakeErrors();
        LevelCfgDataMgr::ManualReload();
        EXPECT_EQ(TakeErrors(), (std::vector<std::string>{c.problem})) << c.row;
        EXPECT_EQ(LevelCfgDataMgr::Inst().GetLevelScene("A"), "2");
        // Row C is well formed, so its absence proves that the load ended at row B.
        EXPECT_EQ(LevelCfgDataMgr::Inst().GetLevelCfgData("C"), nullptr);
    }
}

TEST_F(LevelTables, SubTasksAreReadByNumberFromOneToTheKeyCount) {
    Package(
        {{"levelRewardData", R"({
        "1": {"2": {"Cond": "LessTime", "Val": 90, "Rew1": 10, "Rew2": 2}, "1": {"Cond": "Win", "Rew1": "50"}},
        "2": {},
        "3": {"1": {"Cond": "KillCnt", "Val": 3.5}}})"},
         {"levelRewardDataExt", R"({"1": {"tm": 180, "rwd1": 300, "rwd2": "60", "rwdP": 20}, "2": {}})"}});
    auto& mgr = LevelRewardDataMgr::Inst();
    auto one = mgr.GetInfoListByLevel("1");
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->size(), 2u);
    // The table lists "2" before "1", yet the entries come out by number, and a sub-task's id is
    // its key.
    EXPECT_EQ((*one)[0].ToString(), "[LevelRewardInfo: id=1, cond=Win, Val=0, Rew1=50, Rew2=0]");
    EXPECT_EQ((*one)[1].ToString(), "[LevelRewardInfo: id=2, cond=LessTime, Val=90, Rew1=10, Rew2=2]");
    EXPECT_EQ(mgr.GetInfoListByLevel("2")->size(), 0u);
    EXPECT_EQ(mgr.GetSubMission("3", 1)->Val, 0);
    EXPECT_EQ(mgr.GetSubMission("1", 2)->cond, SubtaskCond::LessTime);
    EXPECT_FALSE(mgr.GetSubMission("1", 3));
    EXPECT_FALSE(mgr.GetSubMission("9", 1));
    EXPECT_EQ(mgr.LevelCount(), 3);
    // Level 1 adds two sub-tasks, level 2 none and level 3 one. The empty level still counts in
    // LevelCount.
    EXPECT_EQ(mgr.GetAllLevelTotalSubTaskCnt(), 3);
    EXPECT_EQ(mgr.GetExtInfoByLevel("1")->ToString(),
              "[LevelRewardInfoExt: TimeLimit=180, Rew1=300, Rew2=60, RewPlanish=20]");
    EXPECT_EQ(mgr.GetExtInfoByLevel("2")->TimeLimit, 0);

    EXPECT_EQ(mgr.GetInfoListByLevel(""), nullptr);
    EXPECT_EQ(mgr.GetExtInfoByLevel(""), nullptr);
    // An empty id gives null without a warning. The unknown level 9 below warns once for each of
    // the two lookups, which makes two.
    EXPECT_EQ(Logged(LogKind::Warning, "不存在"), 0);
    EXPECT_EQ(mgr.GetInfoListByLevel("9"), nullptr);
    EXPECT_EQ(mgr.GetExtInfoByLevel("9"), nullptr);
    EXPECT_EQ(Logged(LogKind::Warning, "关卡:9不存在!!!"), 2);
}

TEST_F(LevelTables, ABrokenSubTaskEndsTheRewardLoadButNotTheExtTable) {
    struct Case {
        const char* level;
        const char* problem;
    };
    // The number of keys sets how far reading goes: keys "1" and "3" make two, so "2" is looked
    // for and missed. Cond must be the exact member name here, so "win" and the number 0 both
    // fail, and an absent Cond is reported as empty text.
    const Case cases[] = {
        {R"({"1": {"Cond": "Win"}, "3": {"Cond": "Win"}})", "levelRewardData: row B: \"2\" is missing"},
        {R"({"1": {"Cond": "win"}})", "levelRewardData: row B: sub-task 1 Cond: \"win\" names no member"},
        {R"({"1": {"Cond": 0}})", "levelRewardData: row B: sub-task 1 Cond: \"0\" names no member"},
        {R"({"1": {"Val": 3}})", "levelRewardData: row B: sub-task 1 Cond: \"\" names no member"},
        {R"({"1": "Win"})", "levelRewardData: row B: sub-task 1 is not an object"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReloadErrors<LevelRewardDataMgr>(
                      {{"levelRewardData", std::string(R"({"A": {}, "B": )") + c.level + R"(, "C": {}})"},
                       {"levelRewardDataExt", R"({"A": {"tm": 60}})"}}),
                  (std::vector<std::string>{c.problem}))
            << c.level;
        auto& mgr = LevelRewardDataMgr::Inst();
        // Only row A survives in the reward table, while the Ext table is read independently and
        // still supplies its limit of 60.
        EXPECT_EQ(mgr.LevelCount(), 1);
        EXPECT_EQ(mgr.GetExtInfoByLevel("A")->TimeLimit, 60);
    }
}

}  // namespace
