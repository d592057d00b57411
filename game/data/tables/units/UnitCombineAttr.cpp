/*
 * Resolves an attribute in two layers, first the unit's level map and then its base row, with 0
 * when neither has it. Attack scales take the same path, so a level can override them too.
 */
#include "game/data/tables/units/UnitCombineAttr.h"

#include "game/core/json/KVJsonHelper.h"

float UnitBasicAttr::GetAttrValue(UnitAttrType attrType) const {
    const float* v = attrValues.Find(attrType);
    return v ? *v : 0.0f;
}

std::string UnitBasicAttr::ToString() const {
    return "[UnitBasicAttr: attrValues=" + KVJsonHelper::Serialize(attrValues.ToJson()) + "]";
}

float UnitCombineAttr::GetAttrValue(UnitAttrType attrType) const {
    if (levelRelativeAttr)
        if (const float* v = levelRelativeAttr->Find(attrType)) return *v;
    return basicAttr ? basicAttr->GetAttrValue(attrType) : 0.0f;
}

float UnitCombineAttr::GetAttackScale(UnitDefenceType targetDefenceType) const {
    switch (targetDefenceType) {
        case UnitDefenceType::Soldier:
            return GetAttrValue(UnitAttrType::AtkSc1);
        case UnitDefenceType::Armor:
            return GetAttrValue(UnitAttrType::AtkSc2);
        case UnitDefenceType::Air:
            return GetAttrValue(UnitAttrType::AtkSc3);
        case UnitDefenceType::Building:
            return GetAttrValue(UnitAttrType::AtkSc4);
        default:
            return 0.0f;
    }
}
