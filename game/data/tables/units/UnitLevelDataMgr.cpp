/*
 * Loads two per-unit tables and answers questions about unit levels from them. LoadConfig reads
 * the upgrade table first, which sets the shared maxLevel, then spreads the attribute values over
 * per-level maps that GetRelativeAttr makes on demand. The lookups clamp the asked level by that
 * same maxLevel, and the two that read the upgrade lists answer INT_MAX where a unit's own list
 * does not reach.
 */
#include "game/data/tables/units/UnitLevelDataMgr.h"

#include <climits>

#include "engine/base/Log.h"
#include "game/data/store/ConfigReloadList.h"
#include "game/data/tables/ConfigTable.h"

namespace {

const ConfigReloadList::Entry<UnitLevelDataMgr> reload(ConfigReloadOrder::UnitLevelDataMgr,
                                                       "UnitLevelDataMgr");

const std::vector<int>* ListOf(const std::unordered_map<std::string, std::vector<int>>& lists,
                               const std::string& unitCode) {
    auto it = lists.find(unitCode);
    return it == lists.end() ? nullptr : &it->second;
}

}  // namespace

void UnitLevelDataMgr::LoadConfig() {
    // The attribute rows are placed by level, so MaxLevel must be known first.
    LoadUnitUpgradeData();
    LoadUnitAttrData();
}

void UnitLevelDataMgr::LoadUnitUpgradeData() {
    // If the table cannot be read, both maps stay empty while maxLevel keeps its previous value.
    unitUpgradeCost.clear();
    unitUnlockLev.clear();
    auto table = ConfigTable::ReadObject("unitUpgradeData");
    if (!table) return;
    ConfigTable::EachRow("unitUpgradeData", *table, [&](const std::string& code, const Json& value) {
        const Json& row = ConfigTable::Object(value, "the row");
        auto cost = ConfigTable::IntList(ConfigTable::Required(row, "cost"), "cost");
        auto unlock = ConfigTable::IntList(ConfigTable::Required(row, "unlock"), "unlock");
        // Every row overwrites this, so row order matters: a row with 5 costs followed by one with
        // 3 leaves 3 for all units.
        maxLevel = static_cast<int>(cost.size());
        unitUpgradeCost[code] = std::move(cost);
        unitUnlockLev[code] = std::move(unlock);
    });
}

void UnitLevelDataMgr::LoadUnitAttrData() {
    unitAttrDic.clear();
    auto table = ConfigTable::ReadObject("unitAttrData");
    if (!table) return;
    ConfigTable::EachRow("unitAttrData", *table, [&](const std::string& code, const Json& value) {
        const Json& row = ConfigTable::Object(value, "the row");
        for (auto it = row.begin(); it != row.end(); ++it) {
            UnitAttrType type = ConfigTable::Member<UnitAttrType>(it.key(), "attribute");
            auto values = ConfigTable::FloatList(it.value(), it.key());
            // Values past MaxLevel land on the last level in turn; the last of them stays.
            for (std::size_t i = 0; i < values.size(); ++i)
                GetRelativeAttr(code, static_cast<int>(i) + 1)->Set(type, values[i]);
        }
    });
}

std::shared_ptr<UnitAttrMap> UnitLevelDataMgr::GetRelativeAttr(const std::string& unitCode, int unitLevel) {
    const int level = ConfigTable::ClampLevel(unitLevel, maxLevel);
    // The key holds the clamped level, so with maxLevel 5 a request for level 9 shares the map of
    // level 5. A new key starts with a null pointer, which the next line fills.
    auto& map = unitAttrDic[unitCode + "_" + std::to_string(level)];
    if (!map) map = std::make_shared<UnitAttrMap>();
    return map;
}

int UnitLevelDataMgr::GetUpgradeCost(const std::string& unitCode, int unitLevel) const {
    const std::vector<int>* cost = ListOf(unitUpgradeCost, unitCode);
    if (!cost) return INT_MAX;
    // The level is the index itself, with no shift: with four costs and maxLevel 4, level 3 reads
    // the fourth cost and level 4 finds none.
    const auto i = static_cast<std::size_t>(ConfigTable::ClampLevel(unitLevel, maxLevel));
    if (cost->size() > i) return (*cost)[i];
    engine::Log::Warning(unitCode + " 已经到达最高级");
    return INT_MAX;
}

int UnitLevelDataMgr::GetUnitUnlockLevel(const std::string& unitCode, int unitLevel) const {
    const std::vector<int>* unlock = ListOf(unitUnlockLev, unitCode);
    const auto a = static_cast<std::size_t>(ConfigTable::ClampLevel(unitLevel, maxLevel));
    // Here the level counts from 1, so a list exactly as long as the level is enough: level 3 of
    // three entries reads index 2.
    if (!unlock || unlock->size() < a) return INT_MAX;
    return (*unlock)[a - 1];
}
