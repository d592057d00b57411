/*
 * Declares three in-memory records, each a singleton filled from a JSON text by its own load
 * method. LevelRecordMgr answers what is won, open or next by joining its maps with the
 * prerequisite chain, and also holds the dare and week values. BattleRecordMgr is a plain set of
 * counters, and TSRecordMgr is a list of stage keys. Before a load they hold their defaults, so
 * queries then describe a player without progress.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/script/Patch.h"
#include "game/core/base/Json.h"
#include "game/core/json/EnumMembers.h"
#include "game/core/singletons/Singleton.h"
#include "game/data/records/RecordScriptValues.h"

// The tutorial stages.
enum class ToturialStage {
    // These numbers go into the "st_" keys and into the request, so changing one would detach
    // stages already recorded from their names.
    TS_InGame_00 = 0,
    TS_Main_01 = 1,
    TS_Upgrade_02 = 2,
    TS_ToQueuePage_03 = 3,
    TS_QueuePage_04 = 4,
    TS_Back2Main_05 = 5,
    // Lies outside the run of real stages; its key would be "st_-1".
    TS_End = -1,
};

template <>
struct KV::EnumMembers<ToturialStage> {
    // Kept by hand beside the enum, so a new stage needs a line here as well.
    static constexpr std::pair<std::string_view, ToturialStage> members[] = {
        {"TS_InGame_00", ToturialStage::TS_InGame_00},
        {"TS_Main_01", ToturialStage::TS_Main_01},
        {"TS_Upgrade_02", ToturialStage::TS_Upgrade_02},
        {"TS_ToQueuePage_03", ToturialStage::TS_ToQueuePage_03},
        {"TS_QueuePage_04", ToturialStage::TS_QueuePage_04},
        {"TS_Back2Main_05", ToturialStage::TS_Back2Main_05},
        {"TS_End", ToturialStage::TS_End},
    };
};

// Campaign levels won and their sub-tasks, the unlock chain, the dare progress and the week record.
class LevelRecordMgr : public Singleton<LevelRecordMgr> {
    SKIRMISH_PATCHABLE_CLASS(LevelRecordMgr);

public:
    // Sets both the length of the numbered chain and the range GetNewlevelId searches, so the two
    // stay in step.
    static constexpr int NormalMax = 20;
    // Returned by GetNewlevelId in place of a level number; being negative, it cannot be mistaken
    // for one.
    static constexpr int NormalAllPassed = -1;
    // level id -> the level that must be won first.
    static const std::map<std::string, std::string>& LevRelative();

    void LoadRecord(const std::string& json);
    void LoadNormalRecord(const Json& record);
    void LoadDareRecord(const Json& record);
    void LoadWeekInfoData(const Json& record);

    int GetNormalLevelMask(const std::string& levID);
    static bool IsTaskPassed(int mask, int idx);
    // IdxsToMask and MaskToIdxs undo each other for indexes 1 to 31, apart from order and repeats.
    static int IdxsToMask(const std::vector<int>& idxs);
    static std::vector<int> MaskToIdxs(int mask);
    bool IsEverWinLevel(const std::string& levID);
    bool IsNormalLevelPassed(const std::string& levID);
    void SetLevelWin(const std::string& levID);
    void SetNormalLevelRecord(const std::string& levID, int mask);
    std::string GetPreLevelID(const std::string& levID);
    bool IsNormalLevelOpen(const std::string& levID);
    int GetNewlevelId();
    int GetPassedNormalLevelCount();
    int GetNormalLevelPassedSubtaskCnt(const std::string& levID);
    int GetAllNormalLevelPassedSubtaskCnt();
    int DareMaxStage() const { return dareMaxStage; }
    int PeriodIdx() const { return periodIdx; }
    int CalcNextStage();
    void IncreaseDareStage();
    // The offset is the return value and is negative outside the open period; restTime is passed
    // on to the limit table to be filled.
    int CalcOpenTimeOffset(int& restTime);
    bool IsDareModeInOpenPeriod();
    bool IsUpdated();
    void TryToResetPeriod();
    int RandomSeed() const { return randomSeed; }
    const std::string& LastWeekFirstDay() const { return lastWeekFirstDay; }

private:
    friend class Singleton<LevelRecordMgr>;
    LevelRecordMgr() = default;

    // Level id to sub-task mask, where bit idx - 1 stands for sub-task idx. A mask says nothing
    // about the level being won.
    std::map<std::string, int> normalLevelRecord;
    // Level id to 1 for a level won at least once.
    std::map<std::string, int> levelWinRecord;
    int dareMaxStage = 0;
    // The open-period offset last loaded or reported; TryToResetPeriod sends a request only when
    // the current one differs.
    int periodIdx = 0;
    std::string lastWeekFirstDay;
    // Stays -1 while no week seed has been loaded.
    int randomSeed = -1;
};

// Six battle statistics.
class BattleRecordMgr : public Singleton<BattleRecordMgr> {
    SKIRMISH_PATCHABLE_CLASS(BattleRecordMgr);

public:
    // Open to direct writing; LoadRecord and Clear overwrite all six together.
    int PvpWinCount = 0;
    int TotalKills = 0;
    int ZombieMaxWave = 0;
    int PvpKills = 0;
    int UsedPropsCnt = 0;
    int TotalTime = 0;

    void Clear();
    void LoadRecord(const std::string& json);

private:
    friend class Singleton<BattleRecordMgr>;
    BattleRecordMgr() = default;
};

// The tutorial stages completed, as "st_<stage number>".
class TSRecordMgr : public Singleton<TSRecordMgr> {
public:
    void LoadTSData(const std::string& json);
    bool IsCompleteToturial(ToturialStage stage) const;
    // Appends (duplicates too) and sends "HandleToturialStageData" without the mask.
    void SetStageComplete(ToturialStage stage);
    // In the order loaded or completed, and a stage may appear more than once.
    const std::vector<std::string>& ToturialStageData() const { return toturialStageData; }

private:
    friend class Singleton<TSRecordMgr>;
    TSRecordMgr() = default;
    std::vector<std::string> toturialStageData;
};
