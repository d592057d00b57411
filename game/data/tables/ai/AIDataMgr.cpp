/*
 * Reads the "aiData" table into four records per level and makes the weighted and uniform draws
 * the enemy waves are built from. LoadConfig fills the raw fields; Pretreatment then derives the
 * unit lists and weight totals, and the GetAmountByProb and GetUnitCodeByProb draws depend on
 * those, except that fort codes come straight from the loaded list. The getters hand out the
 * stored records themselves through shared pointers, so a Pretreatment is seen by every holder of
 * that level's record.
 */
#include "game/data/tables/ai/AIDataMgr.h"

#include <numeric>

#include "engine/base/Format.h"
#include "engine/base/Random.h"
#include "game/core/json/DataUtil.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/core/util/RandomUtils.h"
#include "game/data/store/ConfigReloadList.h"
#include "game/data/tables/ConfigTable.h"
#include "game/data/tables/units/UnitLevelDataMgr.h"

namespace {

const ConfigReloadList::Entry<AIDataMgr> reload(ConfigReloadOrder::AIDataMgr, "AIDataMgr");

// The text of a required list key; an empty text or an empty piece reads as a fault, where the
// number parsers would take it for 0.
std::string ListText(const Json& row, const std::string& key) {
    std::string text = ConfigTable::Text(ConfigTable::Required(row, key));
    for (const auto& piece : DataUtil::ParseStringList(text, ','))
        if (piece.empty()) throw ConfigTable::Fault("\"" + key + "\": an empty piece in \"" + text + "\"");
    return text;
}
std::vector<int> Ints(const Json& row, const std::string& key) {
    // The checked text is wrapped in a Json again because the list parser takes a cell, not a
    // string.
    return ConfigTable::IntList(Json(ListText(row, key)), key);
}
std::vector<float> Floats(const Json& row, const std::string& key) {
    return ConfigTable::FloatList(Json(ListText(row, key)), key);
}

// Every group's chooseCnt distinct codes, at equal weights, groups in order.
std::vector<std::string> ChooseUnits(const std::vector<AIGroupInfo>& groups) {
    // Codes of different groups are simply appended, so a code listed in two groups can appear
    // twice and then weighs double in the uniform draw.
    std::vector<std::string> chosen;
    for (const auto& g : groups) {
        auto picks =
            RandomUtils::RandomChoose(g.units, std::vector<float>(g.units.size(), 1.0f), g.chooseCnt, false);
        chosen.insert(chosen.end(), picks.begin(), picks.end());
    }
    return chosen;
}

// Walks the weights, taking each off the roll until the rest fits. With amt 1,2,3, weights
// 0.5,0.3,0.2 and a roll of 0.6, the first step leaves 0.1, which fits in 0.3, so the result is 2.
// The total must be the sum of the weights; a smaller one would put the last entries out of reach.
int AmountByProb(const std::vector<int>& amt, const std::vector<float>& amtProb, float total) {
    float r = engine::Random::Range(0.0f, total);
    // Both lengths bound the loop because the fort record is loaded without comparing its two
    // lists.
    for (std::size_t i = 0; i < amtProb.size() && i < amt.size(); ++i) {
        if (r <= amtProb[i]) return amt[i];
        r -= amtProb[i];
    }
    // Reached when the lists are empty or of unequal length, or when float rounding leaves a small
    // rest after the last weight.
    return 0;
}

std::optional<std::string> Uniform(const std::vector<std::string>& list) {
    // Tested before the draw, since an empty list has no element to index. The draw below relies
    // on the integer Range leaving out its upper bound.
    if (list.empty()) return std::nullopt;
    return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

// Looks up without inserting, as operator[] would do, so a query for an unknown level leaves the
// map as it was. The mapped type has to be a pointer type for the nullptr to convert.
template <typename Map>
typename Map::mapped_type Find(const Map& map, const std::string& levID) {
    auto it = map.find(levID);
    return it == map.end() ? nullptr : it->second;
}

float Sum(const std::vector<float>& v) {
    // The start value must be a float: accumulate sums in its type, and an int 0 would cut off the
    // fraction at every step.
    return std::accumulate(v.begin(), v.end(), 0.0f);
}

}  // namespace

std::string AIGroupInfo::ToString() const {
    return engine::Format("[AIGroupInfo: units={0}, chooseCnt={1}]", KVJsonHelper::Serialize(Json(units)),
                          chooseCnt);
}

std::string AiEtcInfo::ToString() const {
    return engine::Format(
        "[AiEtcInfo: propNum={0}, maxEnergy={1}, energySpeed={2}, emerMin={3}, emerMax={4}, "
        "emerSuperProb={5}]",
        propNum, maxEnergy, energySpeed, emerMin, emerMax, emerSuperProb);
}

// Has to run before the size and unit draws of a battle. Both fields are assigned afresh, so a
// repeated call replaces the earlier choice instead of adding to it.
void AINormalWaveInfo::Pretreatment() {
    canChooseUnits = ChooseUnits(groups);
    totalAmtProb = Sum(amtProb);
}

int AINormalWaveInfo::GetAmountByProb() const {
    return AmountByProb(amt, amtProb, totalAmtProb);
}

// With lv 5, lvAdd 1,2 and lvAddProb 0.3,0.1, a roll of 0.35 leaves 0.05 after the first entry,
// hits the second and gives 7. A roll of 0.8 passes both and keeps 5. This uses only loaded
// fields, so it does not depend on Pretreatment.
int AINormalWaveInfo::GetLvByProb() const {
    float r = engine::Random::Range(0.0f, 1.0f);
    int level = lv;
    for (std::size_t i = 0; i < lvAddProb.size() && i < lvAdd.size(); ++i) {
        // The strict comparison keeps an offset of probability 0 from being hit, even by a roll of
        // exactly 0.
        if (r < lvAddProb[i]) {
            level = lv + lvAdd[i];
            break;
        }
        r -= lvAddProb[i];
    }
    // Clamped after the draw, so the bound covers a plain lv as well as one moved by an offset.
    return ConfigTable::ClampLevel(level, UnitLevelDataMgr::Inst().MaxLevel());
}

std::optional<std::string> AINormalWaveInfo::GetUnitCodeByProb() const {
    return Uniform(canChooseUnits);
}

void AISupportUnitInfo::Pretreatment() {
    canChooseUnits = ChooseUnits(groups);
    // This list grows by push_back, so without the clear it would still hold the codes of the
    // previous battle.
    airborneUnits.clear();
    for (const auto& code : canChooseUnits)
        if (code == "S1" || code == "S2") airborneUnits.push_back(code);
}

std::optional<std::string> AISupportUnitInfo::GetUnitCodeByProb() const {
    return Uniform(canChooseUnits);
}

void AIFortWaveInfo::Pretreatment() {
    // Forts have no groups to choose from, so only the weight total is derived; it stays 0 until
    // this runs.
    totalAmtProb = Sum(amtProb);
}

int AIFortWaveInfo::GetAmountByProb() const {
    return AmountByProb(amt, amtProb, totalAmtProb);
}

std::optional<std::string> AIFortWaveInfo::GetUnitCodeByProb() const {
    return Uniform(units);
}

std::vector<AIGroupInfo> AIDataMgr::ParseGroups(const Json& cell) {
    std::vector<AIGroupInfo> groups;
    for (const auto& piece : DataUtil::ParseStringList(ConfigTable::Text(cell), '#')) {
        if (piece.empty()) continue;
        auto parts = DataUtil::ParseStringList(piece, '@');
        // Exactly one "@" is accepted, so a piece with two is a fault as well. The empty count is
        // refused here, before the number parser sees it.
        if (parts.size() != 2 || parts[1].empty())
            throw ConfigTable::Fault("\"group\": \"" + piece + "\" has no \"@\" and count");
        AIGroupInfo group{{}, ConfigTable::IntText(parts[1], "chooseCnt")};
        for (auto& code : DataUtil::ParseStringList(parts[0], ','))
            if (!code.empty()) group.units.push_back(std::move(code));
        groups.push_back(std::move(group));
    }
    return groups;
}

void AIDataMgr::LoadConfig() {
    // Clearing drops only the maps' own references: a record still held elsewhere lives on with
    // its old values after a reload.
    normalWaveDic.clear();
    supportWaveDic.clear();
    fortWaveDic.clear();
    etcInfoDic.clear();
    auto table = ConfigTable::ReadObject("aiData");
    if (!table) return;
    ConfigTable::EachRow("aiData", *table, [&](const std::string& levID, const Json& value) {
        const Json& row = ConfigTable::Object(value, "the row");

        const Json& n = ConfigTable::Object(ConfigTable::Required(row, "normal"), "\"normal\"");
        auto normal = std::make_shared<AINormalWaveInfo>();
        normal->lv = DataUtil::TryGetInt(n, "lv", 1);
        // The list keys are required and throw when absent, while the plain numbers around them
        // fall back to a default.
        normal->lvAdd = Ints(n, "lvAdd");
        normal->lvAddProb = Floats(n, "lvAddProb");
        normal->interval = DataUtil::TryGetFloat(n, "interval", 0);
        normal->suc = DataUtil::TryGetFloat(n, "suc", 0);
        normal->fai = DataUtil::TryGetFloat(n, "fai", 0);
        normal->faiNex = DataUtil::TryGetFloat(n, "faiNex", 0);
        normal->amt = Ints(n, "amt");
        normal->amtProb = Floats(n, "amtProb");
        normal->groups = ParseGroups(ConfigTable::Required(n, "group"));
        // Offsets and sizes are matched to their weights by position, so the lengths must agree.
        // At least one group is needed too, which the support record does not ask for.
        if (normal->lvAdd.size() != normal->lvAddProb.size() ||
            normal->amt.size() != normal->amtProb.size() || normal->groups.empty())
            throw ConfigTable::Fault("数据配置错误");
        // Each record is stored as soon as it is complete. A fault further on in the row therefore
        // leaves this level with a normal record but no support, fort or etc record, and callers
        // must test each getter's result for null.
        normalWaveDic[levID] = normal;

        const Json& s = ConfigTable::Object(ConfigTable::Required(row, "support"), "\"support\"");
        auto support = std::make_shared<AISupportUnitInfo>();
        support->interval = DataUtil::TryGetFloat(s, "interval", 0);
        support->delay = DataUtil::TryGetFloat(s, "delay", 0);
        support->suc = DataUtil::TryGetFloat(s, "suc", 0);
        support->fai = DataUtil::TryGetFloat(s, "fai", 0);
        support->faiNex = DataUtil::TryGetFloat(s, "faiNex", 0);
        support->groups = ParseGroups(ConfigTable::Required(s, "group"));
        supportWaveDic[levID] = support;

        const Json& f = ConfigTable::Object(ConfigTable::Required(row, "fort"), "\"fort\"");
        auto fort = std::make_shared<AIFortWaveInfo>();
        fort->interval = DataUtil::TryGetFloat(f, "interval", 0);
        const std::string fortCodes = ConfigTable::Text(ConfigTable::Required(f, "group"));
        // An empty text leaves the unit list empty, and GetUnitCodeByProb then returns none.
        if (!fortCodes.empty()) fort->units = DataUtil::ParseStringList(fortCodes, ',');
        fort->amt = Ints(f, "amt");
        fort->amtProb = Floats(f, "amtProb");
        fortWaveDic[levID] = fort;

        auto etc = std::make_shared<AiEtcInfo>();
        etc->propNum = DataUtil::TryGetInt(row, "prop", 0);
        etc->maxEnergy = DataUtil::TryGetFloat(row, "enMax", 0);
        etc->energySpeed = DataUtil::TryGetFloat(row, "enSpd", 0);
        // These values sit directly in the level's row, not in a nested object like the three wave
        // records.
        auto emer = Floats(row, "emer");
        if (emer.size() != 2) throw ConfigTable::Fault("\"emer\": needs two numbers, min and max");
        etc->emerMin = emer[0];
        etc->emerMax = emer[1];
        etc->emerSuperProb = DataUtil::TryGetFloat(row, "esProb", 0);
        etcInfoDic[levID] = etc;
    });
}

std::shared_ptr<AINormalWaveInfo> AIDataMgr::GetAINormalWaveInfo(const std::string& levID) const {
    return Find(normalWaveDic, levID);
}

std::shared_ptr<AISupportUnitInfo> AIDataMgr::GetAISupportUnitInfo(const std::string& levID) const {
    return Find(supportWaveDic, levID);
}

std::shared_ptr<AIFortWaveInfo> AIDataMgr::GetAIFortWaveInfo(const std::string& levID) const {
    return Find(fortWaveDic, levID);
}

std::shared_ptr<AiEtcInfo> AIDataMgr::GetAiEtcInfo(const std::string& levID) const {
    return Find(etcInfoDic, levID);
}

int AIDataMgr::GetPropNum(const std::string& levID) const {
    // The record is absent for an unknown level and also for one whose row broke off before it was
    // stored.
    auto etc = GetAiEtcInfo(levID);
    return etc ? etc->propNum : 0;
}
