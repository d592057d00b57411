/*
 * Loads the "dareModeData" stages with their sub-tasks and serves them by stage number. Each row
 * is built completely before it enters the map, and the largest number read is kept beside the map
 * as the upper bound for lookups. Conditions are checked strictly and a bad one throws, while the
 * numeric cells fall back to 0.
 */
#include "game/data/tables/levels/DareModeDataMgr.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "game/data/store/ConfigReloadList.h"
#include "game/data/tables/ConfigTable.h"
#include "game/data/tables/levels/LenientCell.h"

namespace {
const ConfigReloadList::Entry<DareModeDataMgr> reloadDare(ConfigReloadOrder::DareModeDataMgr,
                                                          "DareModeDataMgr");

// Accepts the condition by member name or by number. A number is compared with the declared
// members rather than cast, so one that matches none throws instead of becoming an invalid enum
// value.
SubtaskCond CondOf(const Json& cell) {
    if (cell.is_string()) return ConfigTable::Member<SubtaskCond>(cell.get<std::string>(), "cond");
    const int n = ConfigTable::Int(cell, "cond");
    for (const auto& [name, member] : KV::EnumMembers<SubtaskCond>::members)
        if (static_cast<int>(member) == n) return member;
    throw ConfigTable::Fault("cond: " + std::to_string(n) + " names no member");
}

Json SubtaskJson(const DareModeSubtask& s) {
    return Json{{"cond", ConfigTable::NameOf(s.cond)}, {"val", s.val}, {"rwd", s.rwd}};
}
}  // namespace

std::string DareModeSubtask::ToString() const {
    return engine::Format("[DareModeSubtask: cond={0}, val={1}, rwd={2}]", ConfigTable::NameOf(cond), val,
                          rwd);
}

std::string DareModeStageData::ToString() const {
    Json list = Json::array();
    for (const auto& s : sub) list.push_back(SubtaskJson(s));
    return engine::Format("[DareModeStageData: itlg={0}, sub={1}]", itlg, list.dump());
}

void DareModeDataMgr::LoadConfig() {
    data.clear();
    maxStage = 0;
    auto table = ConfigTable::ReadObject("dareModeData");
    if (!table) return;
    ConfigTable::EachRow("dareModeData", *table, [&](const std::string& key, const Json& value) {
        const int stage = ConfigTable::DecimalKey(key);
        const Json& row = ConfigTable::Object(value, "the stage");
        auto stageData = std::make_shared<DareModeStageData>();
        stageData->itlg = LenientCell::Int(row, "itlg", 0);
        const Json& sub = ConfigTable::Required(row, "sub");
        if (!sub.is_array()) throw ConfigTable::Fault("\"sub\" is not a list");
        for (const Json& cell : sub) {
            const Json& entry = ConfigTable::Object(cell, "a sub-task");
            DareModeSubtask s;
            s.cond = CondOf(ConfigTable::Required(entry, "cond"));
            s.val = LenientCell::Int(entry, "val", 0);
            s.rwd = LenientCell::Int(entry, "rwd", 0);
            stageData->sub.push_back(s);
        }
        // Stored only after every sub-task has been read, so a fault in the third one does not
        // leave a stage with two.
        data[stage] = std::move(stageData);
        maxStage = std::max(maxStage, stage);
    });
}

std::shared_ptr<const DareModeStageData> DareModeDataMgr::GetStageData(int stage) const {
    // The inner max keeps the upper bound at 1 for an empty table, as std::clamp is undefined when
    // the bounds cross. With 30 as the largest stage, 45 reads stage 30 and 0 reads stage 1; a gap
    // in between gives null.
    auto it = data.find(std::clamp(stage, 1, std::max(1, maxStage)));
    return it == data.end() ? nullptr : it->second;
}
