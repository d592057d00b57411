#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "game/core/singletons/DataMgrSingleton.h"
#include "game/data/tables/units/UnitCombineAttr.h"

// The base value of every combat attribute per unit code ("unitBasicAttr"), and the combined record
// every battle unit reads when it is initialised.
class UnitBasicAttrMgr : public DataMgrSingleton<UnitBasicAttrMgr> {
public:
    // Null for a code not in the table.
    std::shared_ptr<const UnitBasicAttr> GetUnitBasicAttr(const std::string& unitCode) const;
    // A new record of the base row and the level map (UnitLevelDataMgr); also for a code in no
    // table, which then reads 0 everywhere.
    UnitCombineAttr GetUnitCombineAttr(const std::string& unitCode, int unitLevel) const;
    float GetUnitHp(const std::string& unitCode, int unitLevel) const;
    // M1, M3, M4, M5 Ground; M2, M6 Air; S1, S2 Airborne; anything else None.
    static SupportUnitType GetSupportUnitType(const std::string& unitCode);

protected:
    void LoadConfig() override;

private:
    std::unordered_map<std::string, std::shared_ptr<const UnitBasicAttr>> attrDataDic;
};
