/*
 * Loads each unit's base attributes by pairing a row's numbers with a column list shared by the
 * whole table, then joins them on request with the level values of UnitLevelDataMgr. The column
 * list has to be read before the rows, since a row carries no attribute names of its own.
 */
#include "game/data/tables/units/UnitBasicAttrMgr.h"

#include <string_view>
#include <vector>

#include "game/core/json/DataUtil.h"
#include "game/data/store/ConfigReloadList.h"
#include "game/data/tables/ConfigTable.h"
#include "game/data/tables/units/UnitLevelDataMgr.h"

namespace {

const ConfigReloadList::Entry<UnitBasicAttrMgr> reload(ConfigReloadOrder::UnitBasicAttrMgr,
                                                       "UnitBasicAttrMgr");

}  // namespace

void UnitBasicAttrMgr::LoadConfig() {
    attrDataDic.clear();
    auto table = ConfigTable::ReadObject("unitBasicAttr");
    if (!table) return;
    std::vector<UnitAttrType> columns;
    // Both top-level entries are checked before any row is touched. If this fails, the load ends
    // with the map already cleared, so no unit has a base row.
    const bool ordered = ConfigTable::Guard("unitBasicAttr", [&] {
        for (const auto& name :
             DataUtil::ParseStringList(ConfigTable::Text(ConfigTable::Required(*table, "attrOrd")), ','))
            columns.push_back(ConfigTable::Member<UnitAttrType>(name, "attrOrd"));
        ConfigTable::Object(ConfigTable::Required(*table, "attr"), "\"attr\"");
    });
    if (!ordered) return;
    ConfigTable::EachRow("unitBasicAttr", (*table)["attr"], [&](const std::string& code, const Json& value) {
        if (value.is_structured()) throw ConfigTable::Fault("the row is not a text of numbers");
        // With attrOrd "Hp,AtkSc1", the row "100,1.5" sets Hp to 100 and AtkSc1 to 1.5, while
        // "100" alone leaves AtkSc1 unset.
        auto values = DataUtil::ParseStringList(ConfigTable::Text(value), ',');
        auto attr = std::make_shared<UnitBasicAttr>();
        // Values past the columns are ignored; columns past the values stay absent.
        for (std::size_t i = 0; i < values.size() && i < columns.size(); ++i)
            attr->attrValues.Set(columns[i],
                                 ConfigTable::FloatText(values[i], ConfigTable::NameOf(columns[i])));
        // Reached only when every paired value was read, so a row that throws is not stored in
        // part.
        attrDataDic[code] = std::move(attr);
    });
}

std::shared_ptr<const UnitBasicAttr> UnitBasicAttrMgr::GetUnitBasicAttr(const std::string& unitCode) const {
    auto it = attrDataDic.find(unitCode);
    return it == attrDataDic.end() ? nullptr : it->second;
}

// Either half may be null, which UnitCombineAttr allows for. The record shares ownership of both,
// so it keeps its values when this table is reloaded.
UnitCombineAttr UnitBasicAttrMgr::GetUnitCombineAttr(const std::string& unitCode, int unitLevel) const {
    return UnitCombineAttr(GetUnitBasicAttr(unitCode),
                           UnitLevelDataMgr::Inst().GetRelativeAttr(unitCode, unitLevel));
}

float UnitBasicAttrMgr::GetUnitHp(const std::string& unitCode, int unitLevel) const {
    return GetUnitCombineAttr(unitCode, unitLevel).GetAttrValue(UnitAttrType::Hp);
}

// A fixed list that does not consult the table: a new support unit has to be added here or it
// counts as None.
SupportUnitType UnitBasicAttrMgr::GetSupportUnitType(const std::string& unitCode) {
    if (unitCode == "M1" || unitCode == "M3" || unitCode == "M4" || unitCode == "M5")
        return SupportUnitType::Ground;
    if (unitCode == "M2" || unitCode == "M6") return SupportUnitType::Air;
    if (unitCode == "S1" || unitCode == "S2") return SupportUnitType::Airborne;
    return SupportUnitType::None;
}
