/*
 * Reads the experience list of each unit and answers from it by level. Loading rebuilds the table
 * from nothing and keeps a code with an empty text as an entry without a list. ListOf turns that
 * case and an absent code alike into null, so both getters answer 0 for either.
 */
#include "game/data/tables/units/UnitUpgradeExpMgr.h"

#include "game/data/store/ConfigReloadList.h"
#include "game/data/tables/ConfigTable.h"

namespace {
const ConfigReloadList::Entry<UnitUpgradeExpMgr> reload(ConfigReloadOrder::UnitUpgradeExpMgr,
                                                        "UnitUpgradeExpMgr");
}  // namespace

void UnitUpgradeExpMgr::LoadUnitUpgradeExpData() {
    dataDic.clear();
    auto table = ConfigTable::ReadObject("unitUpgradeExpData");
    if (!table) return;
    ConfigTable::EachRow("unitUpgradeExpData", *table, [&](const std::string& code, const Json& value) {
        if (ConfigTable::Text(value).empty())
            dataDic[code] = std::nullopt;
        else
            dataDic[code] = ConfigTable::IntList(value, "experience");
    });
}

const std::vector<int>* UnitUpgradeExpMgr::ListOf(const std::string& unitCode) const {
    auto it = dataDic.find(unitCode);
    // Points into dataDic, so the result must not be kept across a reload.
    return it == dataDic.end() || !it->second ? nullptr : &*it->second;
}

int UnitUpgradeExpMgr::GetMaxLevel(const std::string& unitCode) const {
    const std::vector<int>* list = ListOf(unitCode);
    return list ? static_cast<int>(list->size()) : 0;
}

int UnitUpgradeExpMgr::GetGainExp(const std::string& unitCode, int level) const {
    const std::vector<int>* list = ListOf(unitCode);
    const auto l = static_cast<std::size_t>(level < 1 ? 1 : level);
    // Levels count from 1: with four entries, level 3 reads index 2, level 0 reads index 0 and
    // level 5 gives 0.
    return list && list->size() >= l ? (*list)[l - 1] : 0;
}
