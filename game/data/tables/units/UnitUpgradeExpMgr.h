#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/core/singletons/DataMgrSingleton.h"

// The player experience each unit upgrade gives ("unitUpgradeExpData"): entry i when the unit
// reaches level i + 1. A unit's entry count is its top level when fully upgraded units are counted.
class UnitUpgradeExpMgr : public DataMgrSingleton<UnitUpgradeExpMgr> {
public:
    // The number of entries; 0 for a code not in the table or one with an empty text.
    int GetMaxLevel(const std::string& unitCode) const;
    // Entry max(level, 1) - 1; 0 when the list is shorter or absent.
    int GetGainExp(const std::string& unitCode, int level) const;

    void LoadUnitUpgradeExpData();

protected:
    void LoadConfig() override { LoadUnitUpgradeExpData(); }

private:
    const std::vector<int>* ListOf(const std::string& unitCode) const;

    // No list for an empty text.
    std::unordered_map<std::string, std::optional<std::vector<int>>> dataDic;
};
