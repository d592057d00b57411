#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/singletons/DataMgrSingleton.h"
#include "game/data/tables/levels/LevelRewardDataMgr.h"

// One sub-task of a dare stage.
class DareModeSubtask {
public:
    SubtaskCond cond = SubtaskCond::Win;
    int val = 0;  // seconds for LimitTime and LessTime
    int rwd = 0;  // gold when fulfilled

    std::string ToString() const;
};

class DareModeStageData {
public:
    int itlg = 0;  // intel needed to start the stage
    std::vector<DareModeSubtask> sub;

    std::string ToString() const;
};

// The dare stages ("dareModeData") by stage number.
class DareModeDataMgr : public DataMgrSingleton<DareModeDataMgr> {
public:
    // The largest stage number read; 0 for an empty table.
    int MaxStage() const { return maxStage; }
    // The record of the stage clamped to 1..MaxStage; null when that number is absent.
    std::shared_ptr<const DareModeStageData> GetStageData(int stage) const;

protected:
    void LoadConfig() override;

private:
    std::map<int, std::shared_ptr<const DareModeStageData>> data;
    int maxStage = 0;
};
