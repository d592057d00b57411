/*
 * Checks how a finished battle is settled: which sub-tasks count, what gold, medals and intel are
 * paid, and what goes into the profile and the records. Level writes the reward tables, Fight runs
 * a battle from start to finish without playing frames, and the tests then compare the status
 * manager's rewards with the stored values. The profile and the records outlast a single fight, so
 * a test that needs a clean second run calls Restart, then sets its tables and profile values
 * again.
 */
#include <string>
#include <vector>

#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/state/FightTimeMgr.h"
#include "game/core/blackboard/SGData.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/AchievementManager.h"
#include "tests/game/battle/state/FieldFixture.h"

namespace {

using field_test::FieldFixture;

class StatusTest : public FieldFixture {
protected:
    // A fresh World, as a new run.
    void Restart() {
        // gtest still runs its own SetUp before the test and TearDown after it, so this inner pair
        // keeps the two balanced. SetUp packages the default tables again and assigns status anew,
        // so tables and manager pointers from before must be renewed.
        TearDown();
        SetUp();
    }
    // Level "L" with the given sub-task rows ("cond:val", ids 1, 2, ... paying 10*id first, id
    // again), win 100 / 40, draw 7.
    void Level(const std::vector<std::string>& rows) {
        // The rows become JSON keyed by id: "LessTime:300" in first place gives "1": {"Cond":
        // "LessTime", "Val": 300, "Rew1": 10, "Rew2": 1}. Each row needs its colon, since the text
        // is split there, and the value must be a valid JSON number because it is pasted without
        // quotes.
        std::string subtasks;
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto colon = rows[i].find(':');
            const std::string id = std::to_string(i + 1);
            subtasks += (i ? "," : "") + std::string("\"") + id + "\": {\"Cond\": \"" +
                        rows[i].substr(0, colon) + "\", \"Val\": " + rows[i].substr(colon + 1) +
                        ", \"Rew1\": " + std::to_string(10 * (i + 1)) + ", \"Rew2\": " + id + "}";
        }
        auto tables = battle_test::kBattleTables;
        tables.push_back({"levelRewardData", "{\"L\": {" + subtasks + "}}"});
        tables.push_back({"levelRewardDataExt", R"({"L": {"tm": 180, "rwd1": 100, "rwd2": 40, "rwdP": 7}})"});
        tables.push_back({"dareModeData", R"({"1": {"sub": [{"cond": "LimitTime", "val": 200, "rwd": 30},
                                                   {"cond": "KillCnt", "val": 5, "rwd": 50},
                                                   {"cond": "LimitTime", "val": 100, "rwd": 70}]}})"});
        Repack(tables);
    }
    // A finished battle of the mode after `seconds` with the tower bits set.
    FightStatusDataMgr* Fight(GameMode mode, BattleResult result, float seconds,
                              std::vector<int> towers = {}) {
        // Stored time counts towards the total fight time, so a 250 s battle needs no frames. The
        // towers are merged between start and finish, because FinishBattle settles the rewards
        // from what is known by then.
        FightTimeMgr::Inst()->StorePassedFightTime(seconds);
        status->StartBattle(mode, "L");
        for (int bit : towers) status->MergeTowerState(bit);
        status->FinishBattle(result);
        return status;
    }
};

// Sub-tasks are taken in order and the first one not met ends the chain. At 250 s LessTime:300
// holds and LessTime:200 does not, so only task 1 pays, 10 gold. In the loss at 100 s the unmet
// DestroyMT blocks a LessTime:300 that would hold by itself. The win at 250 s pays 10 + 20 for the
// tasks and 100 for the win.
TEST_F(StatusTest, NormalSubtasksFollowTheChain) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        BattleResult result;
        float seconds;
        std::vector<int> towers;
        std::vector<int> completed;
        int gold;
    } cases[] = {
        {"two times at 250 s", {"LessTime:300", "LessTime:200"}, BattleResult::Lose, 250, {}, {1}, 10},
        {"a win row breaks the chain", {"Win:0", "LessTime:300"}, BattleResult::Lose, 10, {}, {}, 0},
        {"loss at 100 s", {"DestroyMT:0", "LessTime:300"}, BattleResult::Lose, 100, {0}, {}, 0},
        {"win at 250 s", {"DestroyMT:0", "LessTime:300"}, BattleResult::Win, 250, {1}, {1, 2}, 10 + 20 + 100},
        {"draw pays its tasks", {"DestroyST:0"}, BattleResult::Planish, 50, {3}, {1}, 10 + 7},
        {"time is strictly below", {"LessTime:250"}, BattleResult::Lose, 250, {}, {}, 0},
    };
    for (const Case& c : cases) {
        // c refers to the array element itself, so comparing addresses finds the first case, which
        // uses the World gtest has set up. Later cases need a new one, or wins and masks left by
        // earlier cases would bring the lower repeat rates.
        if (&c != cases) Restart();
        Level(c.rows);
        FightStatusDataMgr* s = Fight(GameMode::Normal, c.result, c.seconds, c.towers);
        EXPECT_EQ(s->NormalCompletedSubtask(), c.completed) << c.name;
        EXPECT_EQ(s->NormalCompletedSubtaskNew(), c.completed) << c.name;
        EXPECT_EQ(s->RewardGold, c.gold) << c.name;
        EXPECT_EQ(UserProfile::inst().Gold(), c.gold) << c.name;
        EXPECT_EQ(LevelRecordMgr::inst().IsEverWinLevel("L"), c.result == BattleResult::Win) << c.name;
        EXPECT_EQ(LevelRecordMgr::inst().GetNormalLevelMask("L"), LevelRecordMgr::IdxsToMask(c.completed))
            << c.name;
    }
}

TEST_F(StatusTest, RepeatsPayTheSecondRate) {
    Level({"LessTime:300", "DestroyMT:0"});
    LevelRecordMgr::inst().SetLevelWin("L");
    LevelRecordMgr::inst().SetNormalLevelRecord("L", 0b1);  // task 1 done before
    FightStatusDataMgr* s = Fight(GameMode::Normal, BattleResult::Win, 100, {1});
    EXPECT_EQ(s->NormalCompletedSubtask(), (std::vector<int>{1, 2}));
    EXPECT_EQ(s->NormalCompletedSubtaskNew(), std::vector<int>{2});
    // Task 1 was done before and pays its second rate of 1, task 2 is new and pays 20, and a level
    // won before pays 40 instead of 100.
    EXPECT_EQ(s->RewardGold, 1 + 20 + 40);
    EXPECT_EQ(LevelRecordMgr::inst().GetNormalLevelMask("L"), 0b11);
}

// The first time row allows 200 s, so a win at 100 s pays its 30; the KillCnt row and the time row
// behind it pay nothing. A loss pays nothing at all and leaves the highest stage at 0.
TEST_F(StatusTest, DareWinPaysTheLeadingTimeTasksAndRaisesTheStage) {
    Level({});
    LocalUserProfile::inst()->FightDareStage = 1;
    FightStatusDataMgr* s = Fight(GameMode::Dare, BattleResult::Win, 100);
    EXPECT_EQ(s->NormalCompletedSubtask(), std::vector<int>{1});
    EXPECT_EQ(s->RewardGold, 30);
    EXPECT_EQ(LevelRecordMgr::inst().DareMaxStage(), 1);

    Restart();
    Level({});
    LocalUserProfile::inst()->FightDareStage = 1;
    s = Fight(GameMode::Dare, BattleResult::Lose, 100);
    EXPECT_TRUE(s->NormalCompletedSubtask().empty());
    EXPECT_EQ(s->RewardGold, 0);
    EXPECT_EQ(LevelRecordMgr::inst().DareMaxStage(), 0);
}

TEST_F(StatusTest, MissingLevelDataLogsAndSettlesWithWhatExists) {
    // Drops whatever set-up has logged, so that the count below covers the fight alone. Level is
    // left out on purpose here: the default tables have no level rewards.
    TakeErrors();
    FightStatusDataMgr* s = Fight(GameMode::Normal, BattleResult::Win, 10);
    EXPECT_EQ(s->RewardGold, 0);
    EXPECT_TRUE(s->IsFinished());
    EXPECT_EQ(TakeErrors().size(), 2u) << "no sub-tasks, no win gold";
    EXPECT_TRUE(LevelRecordMgr::inst().IsEverWinLevel("L"));

    Restart();
    LocalUserProfile::inst()->FightDareStage = 3;
    TakeErrors();
    Fight(GameMode::Dare, BattleResult::Win, 10);
    EXPECT_EQ(TakeErrors().size(), 1u) << "no dare stage";
}

TEST_F(StatusTest, OnlineRewardThroughTheFormula) {
    Level({});
    UserProfile::inst().Medal(20);
    UserProfile::inst().Gold(5);
    RobotDetailInfo robot;
    robot.medal = 33;
    LocalUserProfile::inst()->SetRobotDetailInfo(robot);
    std::vector<int> seen;
    // The formula gets the result, the player's medals and the robot's, and seen keeps them for
    // the check; Lose arrives as 1. The lambda holds seen by reference, so it may only be called
    // while this test runs.
    FightStatusDataMgr::InstallCalcOnlieModeReward([&](BattleResult r, int mine, int theirs) {
        seen = {static_cast<int>(r), mine, theirs};
        return OnlieModeReward{r == BattleResult::Win ? 50 : -9, r == BattleResult::Win ? 4 : -30};
    });
    FightStatusDataMgr* s = Fight(GameMode::Online, BattleResult::Lose, 10);
    EXPECT_EQ(seen, (std::vector<int>{1, 20, 33}));
    // The reward keeps the full loss of 30 although the player owned only 20 medals; only the
    // stored medals stop at 0.
    EXPECT_EQ(s->RewardMedal, -30);
    EXPECT_EQ(s->RewardIntel, 0);
    EXPECT_EQ(UserProfile::inst().Medal(), 0) << "never below 0";
    EXPECT_EQ(UserProfile::inst().Gold(), 5) << "a loss larger than the gold leaves it";
    EXPECT_TRUE(SGData::Get("RewardMedal", SGData::DataScope::Game).is_null()) << "a loss is not stored";
    EXPECT_EQ(BattleRecordMgr::inst().PvpWinCount, 0);
}

// A plain TEST, since the text form needs no World or tables.
TEST(OnlineReward, TextFormNamesBothValues) {
    EXPECT_EQ((OnlieModeReward{50, -3}.ToString()), "[OnlieModeReward: rewardGold=50, rewardMedal=-3]");
}

// The gain is the configured 3 or the room under the limit, whichever is smaller: 50 - 49 leaves
// 1. At 50 there is no room and the gain is 0.
TEST_F(StatusTest, OnlineWinGainsIntelUpToTheLimitAndLeavesTheGainsForTheMap) {
    auto tables = battle_test::kBattleTables;
    tables.push_back({"etcData", R"({"DareUnlock": {"type": "int", "value": 1},
                                     "PvpGainIntelRate": {"type": "float", "value": 2},
                                     "PvpGainIntel": {"type": "int", "value": 3},
                                     "IntelLimit": {"type": "int", "value": 50}})"});
    Repack(tables);
    UserProfile::inst().Exp(0);
    UserProfile::inst().Intel(49);
    FightStatusDataMgr::InstallCalcOnlieModeReward([](BattleResult, int, int) {
        return OnlieModeReward{20, 6};
    });
    FightStatusDataMgr* s = Fight(GameMode::Online, BattleResult::Win, 10);
    EXPECT_EQ(s->RewardIntel, 1) << "no more than the room left";
    EXPECT_EQ(UserProfile::inst().Intel(), 50);
    EXPECT_EQ(UserProfile::inst().Medal(), 6);
    EXPECT_EQ(SGData::Get("RewardMedal", SGData::DataScope::Game), 6);
    EXPECT_EQ(SGData::Get("RewardIntel", SGData::DataScope::Game), 1);

    Restart();
    // Restart brought the default tables back, which lack these intel settings.
    Repack(tables);
    UserProfile::inst().Intel(50);
    FightStatusDataMgr::InstallCalcOnlieModeReward([](BattleResult, int, int) {
        return OnlieModeReward{20, 6};
    });
    EXPECT_EQ(Fight(GameMode::Online, BattleResult::Win, 10)->RewardIntel, 0) << "no room: no roll";
}

// The missing formula costs only the rewards: one error is logged, and the win still counts in the
// records.
TEST_F(StatusTest, OnlineWithoutFormulaLogsAndPaysNothing) {
    Level({});
    TakeErrors();
    FightStatusDataMgr* s = Fight(GameMode::Online, BattleResult::Win, 10);
    EXPECT_EQ(s->RewardGold, 0);
    EXPECT_EQ(s->RewardMedal, 0);
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_EQ(BattleRecordMgr::inst().PvpWinCount, 1);
}

TEST_F(StatusTest, StatisticsTrainingGoldAndScores) {
    Level({});
    LocalUserProfile::inst()->ConfPropList({"PA", "PR"});
    // Set before Fight calls StartBattle, so the total of 4 also shows that starting a battle
    // keeps the kill count.
    status->uKills = 4;
    // The number of checks is read first because only its growth by one matters, whatever it was
    // before.
    const int checks = AchievementManager::inst().Checks();
    FightStatusDataMgr* s = Fight(GameMode::Train, BattleResult::Win, 10.2f);
    EXPECT_EQ(s->RewardGold, 200) << "the settings' training gold";
    BattleRecordMgr& stats = BattleRecordMgr::inst();
    EXPECT_EQ(stats.TotalKills, 4);
    EXPECT_EQ(stats.TotalTime, 11) << "rounded up";
    EXPECT_EQ(stats.UsedPropsCnt, LocalUserProfile::inst()->GetConfPropCount());
    EXPECT_EQ(AchievementManager::inst().Checks(), checks + 1);

    Restart();
    Level({});
    BattleRecordMgr::inst().ZombieMaxWave = 7;
    status->StartBattle(GameMode::Zombie, "Z");
    status->MaxWave = 3;
    status->IncreaseScore(true);
    EXPECT_TRUE(screen->calls.empty()) << "scores reach the HUD in normal and online battles only";
    status->FinishBattle(BattleResult::Win);
    EXPECT_EQ(BattleRecordMgr::inst().ZombieMaxWave, 3) << "replaced, not the larger";

    status->StartBattle(GameMode::Normal, "L");
    status->IncreaseScore(false);
    // One of the two points comes from the zombie battle above: StartBattle does not clear the
    // scores.
    EXPECT_EQ(screen->calls, std::vector<std::string>{"UpdateScore 1 1"});
}

// Each merge sets the bit of that number, so 1 and 2 give 2 + 4 = 6, and exactly two of the four
// flags come out true.
TEST_F(StatusTest, TowerBitsAndJustEntered) {
    status->MergeTowerState(1);
    status->MergeTowerState(2);
    bool pm, ps, em, es;
    status->CalcTowerStateDetail(pm, ps, em, es);
    EXPECT_EQ((std::vector<bool>{pm, ps, em, es}), (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(status->TowerState, 6);

    FightTimeMgr::Inst()->Timing(180);
    EXPECT_TRUE(status->IsJustEnterBattlefield()) << "0.5 s after the first step";
    // Fifteen frames are one more clock step, which moves the time from 0.5 to 1.0 and out of the
    // just-entered span.
    Frames(15);
    EXPECT_FALSE(status->IsJustEnterBattlefield());
}

}  // namespace
