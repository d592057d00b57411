/*
 * Turns "propData" into a map from code to prop and answers lookups from it. Loading empties the
 * map before reading, so an unreadable table leaves no props; GetCount goes through GetPropEffect
 * and shares its logged error.
 */
#include "game/data/tables/PropDataMgr.h"

#include "game/core/base/MyDebug.h"
#include "game/core/json/DataUtil.h"
#include "game/data/store/ConfigReloadList.h"
#include "game/data/tables/ConfigTable.h"

namespace {
const ConfigReloadList::Entry<PropDataMgr> reload(ConfigReloadOrder::PropDataMgr, "PropDataMgr");
}  // namespace

void PropDataMgr::LoadPropData() {
    dic.clear();
    auto table = ConfigTable::ReadObject("propData");
    if (!table) return;
    ConfigTable::EachRow("propData", *table, [&](const std::string& code, const Json& value) {
        const Json& row = ConfigTable::Object(value, "the row");
        auto prop = std::make_shared<PropsData>();
        // BuffType is the one required column; the others fall back to 0.
        prop->effectType = ConfigTable::Member<PropEffectType>(
            ConfigTable::Text(ConfigTable::Required(row, "BuffType")), "BuffType");
        prop->effectValue = DataUtil::TryGetFloat(row, "BuffVal", 0.0f);
        prop->effectPrice = DataUtil::TryGetInt(row, "Price", 0);
        prop->effectCount = DataUtil::TryGetInt(row, "Count", 0);
        // Stored last, so a row that throws while being read never enters the map half filled.
        dic.Put(code, std::move(prop));
    });
}

std::vector<std::string> PropDataMgr::GetAllProp() const {
    std::vector<std::string> codes;
    // "none" is the table's empty-slot row, never a prop to draw or show.
    for (const auto& [code, prop] : dic)
        if (code != "none") codes.push_back(code);
    return codes;
}

std::shared_ptr<const PropsData> PropDataMgr::GetPropEffect(const std::string& propCode) const {
    // Finds the "none" row too, which only GetAllProp leaves out.
    if (const auto* prop = dic.Find(propCode)) return *prop;
    MyDebug::Debug::LogError(propCode + " 配置不存在!");
    return nullptr;
}

int PropDataMgr::GetCount(const std::string& propCode) const {
    auto prop = GetPropEffect(propCode);
    return prop ? prop->effectCount : 0;
}
