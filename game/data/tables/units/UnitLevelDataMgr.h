#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/core/singletons/DataMgrSingleton.h"
#include "game/data/tables/units/UnitAttrMap.h"

// What changes per unit level: the gold of each upgrade step and the player level each unit level
// needs ("unitUpgradeData"), and the attribute values a unit takes at a level ("unitAttrData").
// Upgrading from level L to L + 1 needs player level GetUnitUnlockLevel(code, L + 1) and costs
// GetUpgradeCost(code, L) gold.
class UnitLevelDataMgr : public DataMgrSingleton<UnitLevelDataMgr> {
public:
    // The number of unit levels, one for all units: the cost count of the last unit read; 1 before
    // any load.
    int MaxLevel() const { return maxLevel; }

    // The level map of the unit at clamp(level, 1, MaxLevel): never null, made (empty) and kept on
    // first request, so later calls give the same map. Units hold it; a reload makes new maps.
    std::shared_ptr<UnitAttrMap> GetRelativeAttr(const std::string& unitCode, int unitLevel);
    // "cost" entry clamp(level, 1, MaxLevel); 2147483647 past the unit's last entry (with the
    // warning "<code> 已经到达最高级") or for a code without a list (no warning).
    int GetUpgradeCost(const std::string& unitCode, int unitLevel) const;
    // "unlock" entry clamp(level, 1, MaxLevel) - 1; 2147483647 when the list is too short or absent.
    int GetUnitUnlockLevel(const std::string& unitCode, int unitLevel) const;

    void LoadUnitUpgradeData();
    void LoadUnitAttrData();

protected:
    void LoadConfig() override;

private:
    std::unordered_map<std::string, std::vector<int>> unitUpgradeCost;
    std::unordered_map<std::string, std::vector<int>> unitUnlockLev;
    // unit code + "_" + level -> that level's values.
    std::unordered_map<std::string, std::shared_ptr<UnitAttrMap>> unitAttrDic;
    int maxLevel = 1;
};
