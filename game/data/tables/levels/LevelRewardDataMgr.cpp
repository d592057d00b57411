/*
 * Fills two maps keyed by level id, one with sub-task lists and one with battle terms, and answers
 * lookups on them. Each load empties a map before it reads the matching table, so a table that
 * cannot be read leaves that map empty and not stale. Rows are built completely and then stored as
 * shared pointers to const, so a list a caller still holds survives a reload.
 */
#include "game/data/tables/levels/LevelRewardDataMgr.h"

#include "engine/base/Format.h"
#include "game/core/base/MyDebug.h"
#include "game/core/json/DataUtil.h"
#include "game/data/store/ConfigReloadList.h"
#include "game/data/tables/ConfigTable.h"

namespace {

const ConfigReloadList::Entry<LevelRewardDataMgr> reload(ConfigReloadOrder::LevelRewardDataMgr,
                                                         "LevelRewardDataMgr");

// An empty id is absent without a word.
template <typename Value>
Value Lookup(const Value* found, const std::string& level) {
    // Only a real id that is missing is worth a warning; an empty one stays silent.
    if (!found && !level.empty()) MyDebug::Debug::LogWarning("关卡:" + level + "不存在!!!");
    // The emptiness test is repeated here so that even a row stored under an empty key gives null.
    return found && !level.empty() ? *found : nullptr;
}

}  // namespace

std::string LevelRewardInfo::ToString() const {
    return engine::Format("[LevelRewardInfo: id={0}, cond={1}, Val={2}, Rew1={3}, Rew2={4}]", id,
                          ConfigTable::NameOf(cond), Val, Rew1, Rew2);
}

std::string LevelRewardInfoExt::ToString() const {
    return engine::Format("[LevelRewardInfoExt: TimeLimit={0}, Rew1={1}, Rew2={2}, RewPlanish={3}]",
                          TimeLimit, Rew1, Rew2, RewPlanish);
}

void LevelRewardDataMgr::LoadConfig() {
    LoadLevelData();
    LoadLevelDataExt();
}

void LevelRewardDataMgr::LoadLevelData() {
    levelDataDic.clear();
    auto table = ConfigTable::ReadObject("levelRewardData");
    if (!table) return;
    ConfigTable::EachRow("levelRewardData", *table, [&](const std::string& level, const Json& value) {
        const Json& row = ConfigTable::Object(value, "the row");
        auto list = std::make_shared<std::vector<LevelRewardInfo>>();
        // Sub-tasks are numbered 1..N, N the number of keys.
        for (int i = 1; i <= static_cast<int>(row.size()); ++i) {
            const std::string key = std::to_string(i);
            // The keys must run from "1" without a gap: a row with only "1" and "3" has size 2, so
            // the loop asks for "2" and never reaches "3".
            const Json& task = ConfigTable::Object(ConfigTable::Required(row, key), "sub-task " + key);
            LevelRewardInfo info;
            info.id = i;
            auto cond = task.find("Cond");
            // A missing Cond is handed on as an empty text, so Member decides the outcome just as
            // it does for an unknown name.
            info.cond = ConfigTable::Member<SubtaskCond>(cond == task.end() ? "" : ConfigTable::Text(*cond),
                                                         "sub-task " + key + " Cond");
            info.Val = DataUtil::TryGetInt(task, "Val", 0);
            info.Rew1 = DataUtil::TryGetInt(task, "Rew1", 0);
            info.Rew2 = DataUtil::TryGetInt(task, "Rew2", 0);
            list->push_back(info);
        }
        // Stored last, so an exception while reading a sub-task leaves no half-filled list in the
        // map.
        levelDataDic.Put(level, std::move(list));
    });
}

void LevelRewardDataMgr::LoadLevelDataExt() {
    levelDataDicExt.clear();
    auto table = ConfigTable::ReadObject("levelRewardDataExt");
    if (!table) return;
    ConfigTable::EachRow("levelRewardDataExt", *table, [&](const std::string& level, const Json& value) {
        const Json& row = ConfigTable::Object(value, "the row");
        auto ext = std::make_shared<LevelRewardInfoExt>();
        ext->TimeLimit = DataUtil::TryGetInt(row, "tm", 0);
        ext->Rew1 = DataUtil::TryGetInt(row, "rwd1", 0);
        ext->Rew2 = DataUtil::TryGetInt(row, "rwd2", 0);
        ext->RewPlanish = DataUtil::TryGetInt(row, "rwdP", 0);
        levelDataDicExt.Put(level, std::move(ext));
    });
}

LevelRewardDataMgr::InfoList LevelRewardDataMgr::GetInfoListByLevel(const std::string& level) const {
    return Lookup(levelDataDic.Find(level), level);
}

std::optional<LevelRewardInfo> LevelRewardDataMgr::GetSubMission(const std::string& level, int id) const {
    // Looks in the map directly and not through Lookup, so asking for an unknown level gives none
    // without a warning.
    const InfoList* list = levelDataDic.Find(level);
    if (!list) return std::nullopt;
    // Ids are matched and not used as an index, so 0 or a number past the last sub-task simply
    // finds nothing. The match is returned as a copy.
    for (const auto& info : **list)
        if (info.id == id) return info;
    return std::nullopt;
}

std::shared_ptr<const LevelRewardInfoExt> LevelRewardDataMgr::GetExtInfoByLevel(
    const std::string& level) const {
    return Lookup(levelDataDicExt.Find(level), level);
}

int LevelRewardDataMgr::GetAllLevelTotalSubTaskCnt() const {
    int total = 0;
    // Levels with 3, 3 and 2 sub-tasks add up to 8.
    for (const auto& [level, list] : levelDataDic) total += static_cast<int>(list->size());
    return total;
}
