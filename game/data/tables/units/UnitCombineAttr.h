#pragma once
#include <memory>
#include <string>

#include "game/data/tables/units/UnitAttrMap.h"

// One row of "unitBasicAttr": the base value of each attribute the table gives the unit.
class UnitBasicAttr {
public:
    UnitAttrMap attrValues;

    // The stored value, or 0 when absent.
    float GetAttrValue(UnitAttrType attrType) const;
    // "[UnitBasicAttr: attrValues={...}]"
    std::string ToString() const;
};

// The attributes of one unit at one level: a per-level value replaces the base value (0 included).
// Holds the level map that UnitLevelDataMgr keeps, not a copy.
class UnitCombineAttr {
public:
    UnitCombineAttr(std::shared_ptr<const UnitBasicAttr> basic, std::shared_ptr<const UnitAttrMap> level)
        : basicAttr(std::move(basic)), levelRelativeAttr(std::move(level)) {}

    // Null when the unit has no base row.
    std::shared_ptr<const UnitBasicAttr> basicAttr;
    std::shared_ptr<const UnitAttrMap> levelRelativeAttr;

    // The level value when the level map holds one, else the base value; 0 when both are missing.
    float GetAttrValue(UnitAttrType attrType) const;
    // AtkSc1 for Soldier, AtkSc2 for Armor, AtkSc3 for Air, AtkSc4 for Building; 0 otherwise.
    float GetAttackScale(UnitDefenceType targetDefenceType) const;
};
