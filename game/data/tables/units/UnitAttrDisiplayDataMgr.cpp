/*
 * Splits each unit's comma-separated attribute text once at load and keeps the resulting list by
 * unit code. Lookups share that list instead of copying it, so one still held outlives a reload,
 * which clears only the map.
 */
#include "game/data/tables/units/UnitAttrDisiplayDataMgr.h"

#include "engine/base/Log.h"
#include "game/core/json/DataUtil.h"
#include "game/data/store/ConfigReloadList.h"
#include "game/data/tables/ConfigTable.h"

namespace {
const ConfigReloadList::Entry<UnitAttrDisiplayDataMgr> reload(ConfigReloadOrder::UnitAttrDisiplayDataMgr,
                                                              "UnitAttrDisiplayDataMgr");
}  // namespace

void UnitAttrDisiplayDataMgr::LoadData() {
    _data.clear();
    auto table = ConfigTable::ReadObject("unitAttrDisplayData");
    if (!table) return;
    ConfigTable::EachRow("unitAttrDisplayData", *table, [&](const std::string& code, const Json& value) {
        // Arrays and objects are refused here; a scalar goes on to Text and is split.
        if (value.is_structured()) throw ConfigTable::Fault("the row is not a text");
        _data[code] = std::make_shared<const std::vector<std::string>>(
            DataUtil::ParseStringList(ConfigTable::Text(value), ','));
    });
}

UnitAttrDisiplayDataMgr::DisplayList UnitAttrDisiplayDataMgr::GetDisplayList(
    const std::string& unitcode) const {
    auto it = _data.find(unitcode);
    if (it != _data.end()) return it->second;
    // An empty code gets no special treatment and warns like any other missing one.
    engine::Log::Warning(unitcode + "未配置");
    return nullptr;
}
