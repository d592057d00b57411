/*
 * Loads the experience table and the military rank table and answers questions about a player's
 * level from them. The value getters go through one row lookup that clamps the level into the
 * table's range, while the experience functions compare a total with the rows' thresholds. Levels
 * start at 1, and maxLevel is the highest key read, with 0 standing for an empty table.
 */
#include "game/data/tables/ExpDataMgr.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "game/core/json/DataUtil.h"
#include "game/data/store/ConfigReloadList.h"
#include "game/data/tables/ConfigTable.h"

namespace {
const ConfigReloadList::Entry<ExpDataMgr> reload(ConfigReloadOrder::ExpDataMgr, "ExpDataMgr");
}  // namespace

void ExpDataMgr::LoadConfig() {
    LoadExpData();
    LoadmilitaryRank();
}

void ExpDataMgr::LoadExpData() {
    expDataDic.clear();
    // Reset together with the rows, since Row and the experience functions take a positive value
    // as proof that rows exist.
    maxLevel = 0;
    auto table = ConfigTable::ReadObject("expData");
    if (!table) return;
    ConfigTable::EachRow("expData", *table, [&](const std::string& key, const Json& value) {
        const int level = ConfigTable::DecimalKey(key);
        const Json& row = ConfigTable::Object(value, "the row");
        auto attr = std::make_shared<LevelCfgAttr>();
        attr->exp = DataUtil::TryGetInt(row, "exp", 0);
        attr->mainTowerHP = DataUtil::TryGetInt(row, "hp", 0);
        attr->mainTowerATK = DataUtil::TryGetInt(row, "atk", 0);
        attr->energyLimit = DataUtil::TryGetInt(row, "eng", 0);
        attr->upgradeRwd = DataUtil::TryGetInt(row, "gd", 0);
        attr->secTowerHP = DataUtil::TryGetInt(row, "hp2", 0);
        attr->secTowerATK = DataUtil::TryGetInt(row, "atk2", 0);
        // Stored after the whole row was read. Pointers given out by GetLevelCfgAttr keep their
        // old row alive over a reload.
        expDataDic[level] = std::move(attr);
        maxLevel = std::max(maxLevel, level);
    });
}

void ExpDataMgr::LoadmilitaryRank() {
    militaryRankDic.clear();
    auto table = ConfigTable::ReadObject("militaryRank");
    if (!table) return;
    ConfigTable::EachRow("militaryRank", *table, [&](const std::string& key, const Json& value) {
        militaryRankDic.emplace_back(ConfigTable::DecimalKey(key), ConfigTable::Int(value, "lowest level"));
    });
}

// Looks up exactly the level asked for, without the clamping in Row, so a level outside the table
// gives null.
std::shared_ptr<const ExpDataMgr::LevelCfgAttr> ExpDataMgr::GetLevelCfgAttr(int level) const {
    auto it = expDataDic.find(level);
    return it == expDataDic.end() ? nullptr : it->second;
}

const ExpDataMgr::LevelCfgAttr* ExpDataMgr::Row(int level) const {
    // With no rows there is no range to clamp into.
    if (maxLevel <= 0) return nullptr;
    // With 60 as the highest level, 0 reads row 1 and 99 reads row 60. A gap between the keys
    // still gives null. The plain pointer must not be kept over a reload.
    auto it = expDataDic.find(ConfigTable::ClampLevel(level, maxLevel));
    return it == expDataDic.end() ? nullptr : it->second.get();
}

template <typename F>
int ExpDataMgr::Field(int level, F field) const {
    const LevelCfgAttr* row = Row(level);
    return row ? row->*field : 0;
}

int ExpDataMgr::GetMainTowerHP(int level) const {
    return Field(level, &LevelCfgAttr::mainTowerHP);
}
int ExpDataMgr::GetMainTowerATK(int level) const {
    return Field(level, &LevelCfgAttr::mainTowerATK);
}
int ExpDataMgr::GetEnergyLimit(int level) const {
    return Field(level, &LevelCfgAttr::energyLimit);
}
int ExpDataMgr::GetUpgradeRwd(int level) const {
    return Field(level, &LevelCfgAttr::upgradeRwd);
}
int ExpDataMgr::GetSecTowerHP(int level) const {
    return Field(level, &LevelCfgAttr::secTowerHP);
}
int ExpDataMgr::GetSecTowerATK(int level) const {
    return Field(level, &LevelCfgAttr::secTowerATK);
}

int ExpDataMgr::GetMinExp(int _level) const {
    const LevelCfgAttr* row = Row(_level);
    // A missing row counts as out of reach rather than free, so the walk in GetLevel does not pass
    // a gap for any total below INT_MAX.
    return row ? row->exp : INT_MAX;
}

int ExpDataMgr::GetLevelUpNeedExp(int _level) const {
    // This test also keeps _level + 1 below from overflowing.
    if (maxLevel <= 0 || _level >= maxLevel) return INT_MAX;
    // Subtracted in 64 bits because a missing row's INT_MAX minus a negative threshold would not
    // fit an int.
    const std::int64_t need = static_cast<std::int64_t>(GetMinExp(_level + 1)) - GetMinExp(_level);
    return static_cast<int>(std::clamp<std::int64_t>(need, INT_MIN, INT_MAX));
}

int ExpDataMgr::GetLevel(int _exp) const {
    if (maxLevel <= 0) return 1;
    int result = 1;
    // Stops at the first threshold not reached, so the thresholds must rise with the level. With
    // 0, 100 and 250 for levels 1 to 3, a total of 180 gives level 2.
    for (int level = 1; level <= maxLevel && _exp >= GetMinExp(level); ++level) result = level;
    return result;
}

float ExpDataMgr::CalcLevelProgress(int _exp) const {
    if (_exp < 0) _exp = 0;
    const int level = GetLevel(_exp);
    // The top level shows a full bar, and so does an empty table, where level 1 is compared with
    // 0.
    if (level >= maxLevel) return 1.0f;
    const int need = GetLevelUpNeedExp(level);
    // Equal or falling thresholds leave no span to divide by and count as full.
    if (need <= 0) return 1.0f;
    // Continuing with thresholds 100 and 250, a total of 180 has done 80 of 150, about 0.53.
    const double done = static_cast<double>(_exp) - GetMinExp(level);
    // Below the first row's experience the walk still answers level 1: no progress yet.
    return static_cast<float>(std::clamp(done / need, 0.0, 1.0));
}

int ExpDataMgr::GetMilitaryRank(int level) const {
    int rank = 0;
    bool found = false;
    for (const auto& [r, lowest] : militaryRankDic)
        if (lowest <= level && (!found || r > rank)) rank = r, found = true;
    return found ? rank : 1;
}
