/*
 * Counts what happens in a battle and turns its end into rewards and records. StartBattle sets the
 * mode and level and clears the gold and medals; during the fight, scores, tower bits and gold are
 * added. FinishBattle stores the result, lets the mode's handler work out the rewards in the
 * Reward fields, then has AddLocalReward pay them into the profile and update the statistics. The
 * handlers rely on _gameMode, _levID, battleResult and TowerState being set before they run.
 */
#include "game/battle/state/FightStatusDataMgr.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"
#include "engine/scene/TypeRegistry.h"
#include "game/battle/port/BattleScreen.h"
#include "game/battle/state/FightTimeMgr.h"
#include "game/core/base/Hook.h"
#include "game/core/base/MyDebug.h"
#include "game/core/blackboard/SGData.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/AchievementManager.h"
#include "game/data/tables/EtcDataMgr.h"
#include "game/data/tables/GameEtcCfgMgr.h"
#include "game/data/tables/levels/DareModeDataMgr.h"
#include "game/data/tables/levels/LevelRewardDataMgr.h"

SK_REGISTER(FightStatusDataMgr) {}

namespace {
using Debug = MyDebug::Debug;

// The script's formula, from the script layer above the battle.
Hook<std::optional<OnlieModeReward>(BattleResult, int, int)> rewardFormula{
    "FightStatusDataMgr.CalcOnlieModeReward"};

// Inst makes a clock when the scene has none, so null here means there is no current World; the
// time then counts as 0.
float TotalFightTime() {
    FightTimeMgr* clock = FightTimeMgr::Inst();
    return clock ? clock->TotalFightTime() : 0;
}
}  // namespace

void FightStatusDataMgr::InstallCalcOnlieModeReward(RewardFormula formula) {
    rewardFormula.Install(std::move(formula));
}

void FightStatusDataMgr::IncreaseScore(bool isPlayer) {
    SKIRMISH_PATCHABLE(FightStatusDataMgr, IncreaseScore, isPlayer);
    if (isPlayer)
        ++PlayerScore;
    else
        ++EnemyScore;
    // The score is counted in all modes, but the screen hears of it in these two only.
    if (_gameMode == GameMode::Normal || _gameMode == GameMode::Online)
        BattlefieldMsgNotifier::UpdateScore(PlayerScore, EnemyScore);
}

void FightStatusDataMgr::MergeTowerState(int state) {
    SKIRMISH_PATCHABLE(FightStatusDataMgr, MergeTowerState, state);
    if (state < 0 || state > 3) {
        Debug::LogError("MergeTowerState: no tower bit " + std::to_string(state));
        return;
    }
    // `state` is a bit index, not a mask: 2 sets the value 4. Merging the same tower twice changes
    // nothing.
    TowerState |= 1 << state;
}

// The bits alternate between the sides, unlike the parameters: 1 and 4 are the player's main and
// second tower, 2 and 8 the enemy's. A TowerState of 10 (2 + 8) means that both enemy towers fell.
void FightStatusDataMgr::CalcTowerStateDetail(bool& isPlayerMainTowerDestroyed,
                                              bool& isPlayerSecTowerDestroyed,
                                              bool& isEnemyMainTowerDestroyed,
                                              bool& isEnemySecTowerDestroyed) const {
    isPlayerMainTowerDestroyed = (TowerState & 1) != 0;
    isEnemyMainTowerDestroyed = (TowerState & 2) != 0;
    isPlayerSecTowerDestroyed = (TowerState & 4) != 0;
    isEnemySecTowerDestroyed = (TowerState & 8) != 0;
}

bool FightStatusDataMgr::IsJustEnterBattlefield() {
    SKIRMISH_PATCHABLE(FightStatusDataMgr, IsJustEnterBattlefield);
    // Stored time counts too. With nothing stored, the clock's first step gives 0.5 and this
    // holds; the second gives 1.0 and it ends.
    return TotalFightTime() < 1;
}

void FightStatusDataMgr::StartBattle(GameMode mode, const std::string& levelID) {
    SKIRMISH_PATCHABLE(FightStatusDataMgr, StartBattle, mode, levelID);
    _gameMode = mode;
    _levID = levelID;
    RewardGold = 0;
    RewardMedal = 0;
    // Also drops callbacks still waiting for the previous battle's result page.
    BattleScreen::ResetFinishPage();
    isFinished = false;
}

// Call it once per battle: each call settles and pays again.
void FightStatusDataMgr::FinishBattle(::BattleResult result) {
    SKIRMISH_PATCHABLE(FightStatusDataMgr, FinishBattle, result);
    isFinished = true;
    // Must be stored before the switch, since the handlers read battleResult rather than take it
    // as an argument.
    battleResult = result;
    switch (_gameMode) {
        case GameMode::Train:
            HandleTrainResult();
            break;
        case GameMode::Normal:
            HandleNormalLevelSubtask();
            break;
        case GameMode::Online:
            HandleOnlineRobotResult();
            break;
        case GameMode::Dare:
            HandleDareLevelSubtask();
            break;
        default:
            break;  // zombie gold and waves were added during the battle
    }
    AddLocalReward();
}

void FightStatusDataMgr::AddRewardGold(int addVal) {
    SKIRMISH_PATCHABLE(FightStatusDataMgr, AddRewardGold, addVal);
    RewardGold += addVal;
}

void FightStatusDataMgr::HandleTrainResult() {
    SKIRMISH_PATCHABLE(FightStatusDataMgr, HandleTrainResult);
    // Assigned, not added, so the training pays this fixed sum whatever the result was.
    RewardGold = GameEtcCfgMgr::Inst().TutorialRewardGold();
}

// Sub-tasks are judged and paid whatever the result; the win or draw gold comes on top. Tasks
// passed in earlier battles are told apart by the level's mask.
void FightStatusDataMgr::HandleNormalLevelSubtask() {
    SKIRMISH_PATCHABLE(FightStatusDataMgr, HandleNormalLevelSubtask);
    completedSubtask.clear();
    completedSubtaskNew.clear();
    LevelRecordMgr& records = LevelRecordMgr::inst();
    LevelRewardDataMgr& rewards = LevelRewardDataMgr::Inst();
    // Read before the record is written at the end, or the tasks done in this battle would look
    // like old ones.
    const int previousMask = records.GetNormalLevelMask(_levID);
    bool playerMain = false, playerSec = false, enemyMain = false, enemySec = false;
    CalcTowerStateDetail(playerMain, playerSec, enemyMain, enemySec);

    const float fightTime = TotalFightTime();
    if (auto rows = rewards.GetInfoListByLevel(_levID)) {
        bool chain = true;
        for (const LevelRewardInfo& row : *rows) {
            bool done = false;
            switch (row.cond) {
                case SubtaskCond::LessTime:
                    // A time task counts only if the row before it was done; as the first row it
                    // stands alone. After a DestroyMT row, a limit of 120 is met by a 90 s fight
                    // if the enemy's main tower fell, and missed if it stands. Exactly 120 s is
                    // too late.
                    done = chain && fightTime < static_cast<float>(row.Val);
                    break;
                case SubtaskCond::DestroyMT:
                    done = enemyMain;
                    break;
                case SubtaskCond::DestroyST:
                    done = enemySec;
                    break;
                default:
                    break;
            }
            if (done) completedSubtask.push_back(row.id);
            chain = done;
        }
    } else {
        Debug::LogError("Level " + _levID + " has no sub-tasks; none is counted");
    }

    for (int id : completedSubtask) {
        const bool isNew = !LevelRecordMgr::IsTaskPassed(previousMask, id);
        if (isNew) completedSubtaskNew.push_back(id);
        // The first completion of a task pays Rew1, a repeat pays Rew2.
        if (auto row = rewards.GetSubMission(_levID, id)) RewardGold += isNew ? row->Rew1 : row->Rew2;
    }

    auto ext = rewards.GetExtInfoByLevel(_levID);
    if (!ext) Debug::LogError("Level " + _levID + " has no win and draw gold");
    if (battleResult == ::BattleResult::Planish) {
        if (ext) RewardGold += ext->RewPlanish;
    } else if (battleResult == ::BattleResult::Win) {
        // IsEverWinLevel has to be asked before SetLevelWin below, or the first win would be paid
        // as a repeat.
        if (ext) RewardGold += records.IsEverWinLevel(_levID) ? ext->Rew2 : ext->Rew1;
        records.SetLevelWin(_levID);
    }
    // Merging with the old mask keeps tasks passed earlier even if this battle missed them: an old
    // mask of 1 and a new one of 2 store 3.
    records.SetNormalLevelRecord(_levID, LevelRecordMgr::IdxsToMask(completedSubtask) | previousMask);
}

void FightStatusDataMgr::HandleDareLevelSubtask() {
    SKIRMISH_PATCHABLE(FightStatusDataMgr, HandleDareLevelSubtask);
    completedSubtask.clear();
    completedSubtaskNew.clear();
    if (battleResult != ::BattleResult::Win) return;
    const int stage = LocalUserProfile::inst()->FightDareStage;
    if (auto data = DareModeDataMgr::Inst().GetStageData(stage)) {
        // Pays the leading LimitTime rows and stops at the first row of another kind, even if more
        // LimitTime rows follow. Ids count from 1, so row 0 is stored as 1.
        for (size_t i = 0; i < data->sub.size() && data->sub[i].cond == SubtaskCond::LimitTime; ++i) {
            RewardGold += data->sub[i].rwd;
            completedSubtask.push_back(static_cast<int>(i) + 1);
        }
    } else {
        Debug::LogError("Dare stage " + std::to_string(stage) + " has no record; no stage gold");
    }
    // Comes after the stage's reward has been read, and moves on even when the stage has no
    // record.
    LevelRecordMgr::inst().IncreaseDareStage();
}

void FightStatusDataMgr::HandleOnlineRobotResult() {
    SKIRMISH_PATCHABLE(FightStatusDataMgr, HandleOnlineRobotResult);
    const RobotDetailInfo& opponent = LocalUserProfile::inst()->GetRobotDetailInfo();
    UserProfile& profile = UserProfile::inst();
    std::optional<OnlieModeReward> reward;
    reward = rewardFormula(battleResult, profile.Medal(), opponent.medal);
    if (!reward) {
        Debug::LogError("No online reward formula (CalcOnlieModeReward); the battle pays no gold or medals");
        reward = OnlieModeReward{};
    }
    // The medal change may be negative and replaces the old value; the gold is added to what the
    // battle has gathered.
    RewardMedal = reward->rewardMedal;
    RewardGold += reward->rewardGold;

    EtcDataMgr& etc = EtcDataMgr::Inst();
    const int room = etc.IntelLimit() - profile.Intel();
    if (room > 0 && battleResult == ::BattleResult::Win) {
        const float r = engine::Random::Value();
        const bool dareUnlocked = profile.Level() >= etc.DareUnlock();
        // The gain is cut to the room left: with a limit of 10, 9 held and a gain of 3, only 1 is
        // given.
        if (r < etc.PvpGainIntelRate() && dareUnlocked) RewardIntel += std::min(etc.PvpGainIntel(), room);
    }
    if (RewardMedal > 0) SGData::Put("RewardMedal", RewardMedal, SGData::DataScope::Game);
    if (RewardIntel > 0) SGData::Put("RewardIntel", RewardIntel, SGData::DataScope::Game);
}

void FightStatusDataMgr::AddLocalReward() {
    SKIRMISH_PATCHABLE(FightStatusDataMgr, AddLocalReward);
    UserProfile& profile = UserProfile::inst();
    profile.AddGold(RewardGold);
    if (_gameMode == GameMode::Online) {
        // Medals can't fall below 0: 2 held and a change of -3 leave 0.
        profile.Medal(std::max(0, profile.Medal() + RewardMedal));
        const int limit = EtcDataMgr::Inst().IntelLimit();
        // std::clamp needs its upper bound to be no lower than the lower one, hence the limit
        // raised to at least 0.
        profile.Intel(std::clamp(profile.Intel() + RewardIntel, 0, std::max(0, limit)));
    }
    UpdateLocalBattleRecord();
}

void FightStatusDataMgr::UpdateLocalBattleRecord() {
    SKIRMISH_PATCHABLE(FightStatusDataMgr, UpdateLocalBattleRecord);
    BattleRecordMgr& stats = BattleRecordMgr::inst();
    stats.TotalKills += uKills;
    // Rounded up to whole seconds: 90.5 adds 91.
    stats.TotalTime += static_cast<int>(std::ceil(TotalFightTime()));
    stats.UsedPropsCnt += LocalUserProfile::inst()->GetConfPropCount();
    if (_gameMode == GameMode::Zombie) stats.ZombieMaxWave = MaxWave;
    if (_gameMode == GameMode::Online) {
        if (battleResult == ::BattleResult::Win) ++stats.PvpWinCount;
        stats.PvpKills += uKills;
    }
    // Called last, when the counters above already include this battle.
    AchievementManager::inst().UnlockAllAchievements();
}
