#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/core/json/EnumMembers.h"
#include "game/core/singletons/DataMgrSingleton.h"
#include "game/data/tables/TableMap.h"

// The condition of a sub-task (shared with the dare stages).
enum class SubtaskCond { Win = 0, LimitTime = 1, LessTime = 2, KillCnt = 3, DestroyMT = 4, DestroyST = 5 };

template <>
struct KV::EnumMembers<SubtaskCond> {
    static constexpr std::pair<std::string_view, SubtaskCond> members[] = {
        {"Win", SubtaskCond::Win},
        {"LimitTime", SubtaskCond::LimitTime},
        {"LessTime", SubtaskCond::LessTime},
        {"KillCnt", SubtaskCond::KillCnt},
        {"DestroyMT", SubtaskCond::DestroyMT},
        {"DestroyST", SubtaskCond::DestroyST}};
};

// One sub-task of a level.
class LevelRewardInfo {
public:
    int id = 0;  // 1, 2, 3 ... in order
    SubtaskCond cond = SubtaskCond::Win;
    int Val = 0;   // the condition's value (seconds for LessTime)
    int Rew1 = 0;  // gold the first time
    int Rew2 = 0;  // gold again

    std::string ToString() const;
};

// The battle terms of a level.
class LevelRewardInfoExt {
public:
    int TimeLimit = 0;
    int Rew1 = 0;        // first win
    int Rew2 = 0;        // later win
    int RewPlanish = 0;  // draw

    std::string ToString() const;
};

// The sub-tasks of each campaign level with their gold ("levelRewardData") and each level's time
// limit and win and draw gold ("levelRewardDataExt").
class LevelRewardDataMgr : public DataMgrSingleton<LevelRewardDataMgr> {
public:
    using InfoList = std::shared_ptr<const std::vector<LevelRewardInfo>>;

    // Null for an empty id, and (with the warning "关卡:<level>不存在!!!") for one not in the table.
    InfoList GetInfoListByLevel(const std::string& level) const;
    // The level's sub-task with that id, or none.
    std::optional<LevelRewardInfo> GetSubMission(const std::string& level, int id) const;
    // The same null rules and warning as GetInfoListByLevel.
    std::shared_ptr<const LevelRewardInfoExt> GetExtInfoByLevel(const std::string& level) const;
    int LevelCount() const { return static_cast<int>(levelDataDic.size()); }
    int GetAllLevelTotalSubTaskCnt() const;

    void LoadData() { LoadConfig(); }

protected:
    void LoadConfig() override;

private:
    void LoadLevelData();
    void LoadLevelDataExt();

    TableMap<std::string, InfoList> levelDataDic;
    TableMap<std::string, std::shared_ptr<const LevelRewardInfoExt>> levelDataDicExt;
};
