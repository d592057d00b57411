/*
 * Reads the "levelCfgData" rows into level records with their fort placements, and looks levels up
 * by id or draws a random id of two kinds. Loading keeps the records in table order and sorts ids
 * into the two draw lists by prefix. Fort texts are split at "#" into pieces and each piece at ":"
 * into two parts, where a malformed piece throws and ends its row before it is stored.
 */
#include "game/data/tables/levels/LevelCfgDataMgr.h"

#include "engine/base/Format.h"
#include "engine/base/Random.h"
#include "game/core/json/DataUtil.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/data/store/ConfigReloadList.h"
#include "game/data/tables/ConfigTable.h"

namespace {

const ConfigReloadList::Entry<LevelCfgDataMgr> reload(ConfigReloadOrder::LevelCfgDataMgr, "LevelCfgDataMgr");

// The two parts of a "first:second" piece; fewer than two is a fault.
std::pair<std::string, std::string> Pair(const std::string& piece, const char* what) {
    // Only the first two parts are used; a third one is ignored, not refused.
    auto parts = DataUtil::ParseStringList(piece, ':');
    if (parts.size() < 2)
        throw ConfigTable::Fault(std::string(what) + ": \"" + piece + "\" is not two parts");
    return {parts[0], parts[1]};
}

Json ListJson(const std::vector<FortCfgInfo>& list) {
    Json out = Json::array();
    for (const auto& f : list) out.push_back(f.ToJson());
    return out;
}

std::string Draw(const std::vector<std::string>& ids) {
    // Returns before the draw, which needs at least one element; the integer Range must leave out
    // its upper bound for the index to stay inside the list.
    if (ids.empty()) return "";
    return ids[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(ids.size())))];
}

}  // namespace

Json FortCfgInfo::ToJson() const {
    return Json{{"unitCode", unitCode}, {"x", static_cast<double>(x)}, {"direction", direction}};
}

std::string FortCfgInfo::ToString() const {
    return engine::Format("[FortCfgInfo: unitCode = {0}, x={1}, direction={2}]", unitCode, x, direction);
}

std::string LevelCfgData::ToString() const {
    return engine::Format(
        "[LevelCfgData: levID={0}, scene={1}, mainTowerLev={2}, fortLev={3}, fortInfo={4}, c2c3List={5}]",
        levID, scene, mainTowerLev, fortLev, KVJsonHelper::Serialize(ListJson(fortInfo)),
        KVJsonHelper::Serialize(ListJson(c2c3List)));
}

// Appends to the list and does not clear it, which lets both sides share one. "C2:12.5#C3:20" for
// the player adds C2 at 12.5 and C3 at 20, both with direction 1; for the other side they get -1.
void LevelCfgDataMgr::ParseEtcFort(const std::string& str, std::vector<FortCfgInfo>& valList, bool isPlayer) {
    if (str.empty()) return;
    for (const auto& piece : DataUtil::ParseStringList(str, '#')) {
        auto [code, x] = Pair(piece, isPlayer ? "pb" : "eb");
        valList.push_back({code, ConfigTable::FloatText(x, "x"), isPlayer ? 1 : -1});
    }
}

void LevelCfgDataMgr::LoadConfig() {
    // All three lists go together: an id left in a draw list could name a level that is no longer
    // loaded.
    dataList.clear();
    pvpIdList.clear();
    zombieIdList.clear();
    auto table = ConfigTable::ReadObject("levelCfgData");
    if (!table) return;
    ConfigTable::EachRow("levelCfgData", *table, [&](const std::string& id, const Json& value) {
        const Json& row = ConfigTable::Object(value, "the row");
        auto level = std::make_shared<LevelCfgData>();
        level->levID = id;
        level->scene = DataUtil::TryGetString(row, "sc", "");
        level->mainTowerLev = DataUtil::TryGetInt(row, "mtLev", 0);
        level->fortLev = DataUtil::TryGetInt(row, "ftLv", 0);
        const std::string ft = DataUtil::TryGetString(row, "ft", "");
        if (!ft.empty()) {
            for (const auto& piece : DataUtil::ParseStringList(ft, '#')) {
                // Here the position comes first and the code is fixed, unlike "pb" and "eb", where
                // the code comes first. "35.5:-1" becomes a C1 at 35.5 with direction -1.
                auto [x, direction] = Pair(piece, "ft");
                level->fortInfo.push_back(
                    {"C1", ConfigTable::FloatText(x, "x"), ConfigTable::IntText(direction, "direction")});
            }
        }
        // Both sides end up in c2c3List, player entries first; afterwards only the direction tells
        // them apart.
        ParseEtcFort(DataUtil::TryGetString(row, "pb", ""), level->c2c3List, true);
        ParseEtcFort(DataUtil::TryGetString(row, "eb", ""), level->c2c3List, false);
        dataList.push_back(level);
        // The prefixes are case-sensitive. A level with neither can still be found by id but is
        // not drawn at random.
        if (id.starts_with("PVP"))
            pvpIdList.push_back(id);
        else if (id.starts_with("ZB"))
            zombieIdList.push_back(id);
    });
}

std::shared_ptr<const LevelCfgData> LevelCfgDataMgr::GetLevelCfgData(const std::string& levId) const {
    // A linear scan in table order, so the cost grows with the number of levels. The returned
    // record is shared and const, and stays valid for its holder after a reload.
    for (const auto& level : dataList)
        if (level->levID == levId) return level;
    return nullptr;
}

std::string LevelCfgDataMgr::GetLevelScene(const std::string& levID) const {
    auto level = GetLevelCfgData(levID);
    // Scene "1" stands in only for an unknown id; a known level returns whatever its own scene
    // field holds.
    return level ? level->scene : "1";
}

std::string LevelCfgDataMgr::GetRandomPvpID() const {
    // The draw covers every id of this kind with equal chance and keeps no memory, so the same
    // level can come up twice in a row.
    return Draw(pvpIdList);
}

std::string LevelCfgDataMgr::GetRandomZombieID() const {
    return Draw(zombieIdList);
}
