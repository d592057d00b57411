/*
 * Loads the prop count per level from the "aiData" table into a map and answers lookups from it.
 */
#include "game/data/tables/AIDataMgr.h"

#include "game/data/store/ConfigReloadList.h"
#include "game/data/tables/ConfigTable.h"

namespace {
const ConfigReloadList::Entry<AIDataMgr> reloadAI(ConfigReloadOrder::AIDataMgr, "AIDataMgr");
}  // namespace

void AIDataMgr::LoadConfig() {
    // Cleared before the read, so without a readable table GetPropNum answers 0 for all levels.
    propNum.clear();
    auto table = ConfigTable::ReadObject("aiData");
    if (!table) return;
    ConfigTable::EachRow("aiData", *table, [&](const std::string& levID, const Json& value) {
        const Json& row = ConfigTable::Object(value, "the row");
        auto it = row.find("prop");
        // A missing or null cell counts as 0; a cell that is no integer throws, which ends the
        // walk with the earlier rows kept.
        propNum[levID] = it == row.end() || it->is_null() ? 0 : ConfigTable::Int(*it, "prop");
    });
}

int AIDataMgr::GetPropNum(const std::string& levID) const {
    auto it = propNum.find(levID);
    return it == propNum.end() ? 0 : it->second;
}
