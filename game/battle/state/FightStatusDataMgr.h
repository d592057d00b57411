#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/script/Patch.h"
#include "game/battle/port/BattleResult.h"
#include "game/core/script/ScriptValues.h"
#include "game/core/singletons/ComponentSingleton.h"
#include "game/data/settings/GameMode.h"

// What the online reward formula gives for a battle: extra gold, and the change of the medals.
struct OnlieModeReward {
    int rewardGold = 0;
    int rewardMedal = 0;
    // "[OnlieModeReward: rewardGold=50, rewardMedal=-3]"
    std::string ToString() const {
        return "[OnlieModeReward: rewardGold=" + std::to_string(rewardGold) +
               ", rewardMedal=" + std::to_string(rewardMedal) + "]";
    }
};

// The status of the scene's one battle: its counters during the fight, then the settlement of the
// result (sub-tasks, rewards, the player's records and statistics) when the player team ends it.
class FightStatusDataMgr : public ComponentSingleton<FightStatusDataMgr> {
    SK_COMPONENT(FightStatusDataMgr, ComponentSingleton<FightStatusDataMgr>)
    SKIRMISH_PATCHABLE_CLASS(FightStatusDataMgr);

public:
    // The script's formula (result, player's medals, opponent's medals). The script layer installs it
    // for the World; without one an online battle pays nothing and says so.
    using RewardFormula = std::function<std::optional<OnlieModeReward>(BattleResult, int, int)>;
    static void InstallCalcOnlieModeReward(RewardFormula formula);

    int uKills = 0;  // team B units destroyed
    int uLost = 0;   // team A units destroyed

    GameMode gameMode() const { return _gameMode; }
    const std::string& levID() const { return _levID; }
    int RewardGold = 0;
    int RewardMedal = 0;
    int RewardIntel = 0;
    int MaxWave = 0;
    int TowerState = 0;
    int PlayerScore = 0;
    int EnemyScore = 0;

    ::BattleResult BattleResult() const { return battleResult; }
    bool IsFinished() const { return isFinished; }
    const std::vector<int>& NormalCompletedSubtask() const { return completedSubtask; }
    const std::vector<int>& NormalCompletedSubtaskNew() const { return completedSubtaskNew; }

    void IncreaseScore(bool isPlayer);
    void MergeTowerState(int state);
    void CalcTowerStateDetail(bool& isPlayerMainTowerDestroyed, bool& isPlayerSecTowerDestroyed,
                              bool& isEnemyMainTowerDestroyed, bool& isEnemySecTowerDestroyed) const;
    // Towers and forts placed at battle start stay silent while this holds.
    bool IsJustEnterBattlefield();
    void StartBattle(GameMode mode, const std::string& levelID);
    void FinishBattle(::BattleResult result);
    void AddRewardGold(int addVal);

    void HandleTrainResult();
    void HandleNormalLevelSubtask();
    void HandleDareLevelSubtask();
    void HandleOnlineRobotResult();
    void AddLocalReward();
    void UpdateLocalBattleRecord();

    void Release() override {}

private:
    GameMode _gameMode = GameMode::Train;
    std::string _levID;
    ::BattleResult battleResult = ::BattleResult::Planish;
    bool isFinished = false;
    std::vector<int> completedSubtask;
    std::vector<int> completedSubtaskNew;
};

template <>
struct engine::ScriptValue<FightStatusDataMgr*> : engine::ComponentScriptValue<FightStatusDataMgr> {};
