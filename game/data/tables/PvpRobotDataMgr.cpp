/*
 * Loads the robot bands and names and draws robot lists from them. MatchRandomRobot turns the
 * player's medals into an area, gathers the bands that supply it, then for each robot draws a
 * band, a level, medals and an AI id from that band, and a name. Its counter refreshRobotIdx is
 * also the clock of the name history, so it must advance before names are drawn. Reloading
 * replaces bands and names but keeps the counter and the history. The ScriptValue functions carry
 * such lists to and from Lua.
 */
#include "game/data/tables/PvpRobotDataMgr.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Random.h"
#include "game/core/json/DataUtil.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/core/text/CSVParse.h"
#include "game/data/store/ConfigReloadList.h"
#include "game/data/tables/ConfigTable.h"

namespace {

const ConfigReloadList::Entry<PvpRobotDataMgr> reload(ConfigReloadOrder::PvpRobotDataMgr, "PvpRobotDataMgr");

constexpr int kRobotsPerList = 8;
// A name handed out within this many lists counts as recent.
constexpr int kRecentLists = 4;
constexpr int kMaxNameDraws = 8;

// The result is used directly as a subscript, so count must be above 0; callers test for an empty
// list first.
int DrawIndex(std::size_t count) {
    return engine::Random::Range(0, static_cast<int>(count));
}

Json RobotJson(const RobotDetailInfo& r) {
    return Json{{"level", r.level}, {"robotName", r.robotName}, {"medal", r.medal}, {"aiLevID", r.aiLevID}};
}

}  // namespace

void engine::ScriptValue<std::vector<RobotDetailInfo>>::Push(lua_State* L,
                                                             const std::vector<RobotDetailInfo>& v) {
    Json list = Json::array();
    for (const auto& r : v) list.push_back(RobotJson(r));
    detail::PushJson(L, list);
}

std::vector<RobotDetailInfo> engine::ScriptValue<std::vector<RobotDetailInfo>>::Get(lua_State* L, int i) {
    Json list = detail::GetJson(L, i);
    // An empty Lua table doesn't show whether it is a list or a map, so an empty object also
    // passes and gives an empty list.
    if (!list.is_array() && !(list.is_object() && list.empty()))
        throw ScriptError("expected a list of RobotDetailInfo");
    std::vector<RobotDetailInfo> out;
    for (const Json& item : list) {
        if (!item.is_object()) throw ScriptError("RobotDetailInfo: expected a table");
        try {
            // The values follow the declaration order of RobotDetailInfo. at() and get() throw for
            // a missing key or a wrong type, which is rethrown below as a ScriptError.
            out.push_back({item.at("level").get<int>(), item.at("robotName").get<std::string>(),
                           item.at("medal").get<int>(), item.at("aiLevID").get<std::string>()});
        } catch (const Json::exception& e) {
            throw ScriptError(std::string("RobotDetailInfo: ") + e.what());
        }
    }
    return out;
}

std::string PvpRobotParam::GetLevID() const {
    if (robotLv.empty()) return "1";
    // Each position is equally likely, so an id listed twice is drawn twice as often.
    return robotLv[static_cast<std::size_t>(DrawIndex(robotLv.size()))];
}

std::string PvpRobotParam::ToString() const {
    Json levels = Json::array();
    for (const auto& id : robotLv) levels.push_back(id);
    return engine::Format(
        "[PvpRobotParam: curArea={0}, lowMedal={1}, highMedal={2}, lowLv={3}, highLv={4}, lowArea={5}, "
        "highArea={6}, lowRobotMedal={7}, highRobotMedal={8}, robotLv={9}]",
        curArea, lowMedal, highMedal, lowLv, highLv, lowArea, highArea, lowRobotMedal, highRobotMedal,
        KVJsonHelper::Serialize(levels));
}

void PvpRobotDataMgr::LoadConfig() {
    SKIRMISH_PATCHABLE(PvpRobotDataMgr, LoadConfig);
    LoadPvpRobotData();
    LoadRobotName();
}

void PvpRobotDataMgr::LoadPvpRobotData() {
    SKIRMISH_PATCHABLE(PvpRobotDataMgr, LoadPvpRobotData);
    // Clearing destroys the bands, which ends the life of pointers handed out earlier. maxMedal
    // goes back to 0 with them, so a failed read leaves no trace of the old table.
    robotDataDic.clear();
    maxMedal = 0;
    auto table = ConfigTable::ReadObject("pvpRobot");
    if (!table) return;
    ConfigTable::EachRow("pvpRobot", *table, [&](const std::string& key, const Json& value) {
        const int area = ConfigTable::DecimalKey(key);
        const Json& row = ConfigTable::Object(value, "the row");
        auto band = std::make_unique<PvpRobotParam>();
        band->curArea = area;
        band->lowMedal = DataUtil::TryGetInt(row, "lowMedal", 0);
        band->highMedal = DataUtil::TryGetInt(row, "highMedal", 0);
        band->lowLv = DataUtil::TryGetInt(row, "lowLv", 0);
        band->highLv = DataUtil::TryGetInt(row, "highLv", 0);
        band->lowArea = DataUtil::TryGetInt(row, "lowArea", 0);
        band->highArea = DataUtil::TryGetInt(row, "highArea", 0);
        band->lowRobotMedal = DataUtil::TryGetInt(row, "lowRobotMedal", 0);
        band->highRobotMedal = DataUtil::TryGetInt(row, "highRobotMedal", 0);
        band->robotLv =
            DataUtil::ParseStringList(ConfigTable::Text(ConfigTable::Required(row, "robotLv")), ',');
        // Tracks the top of all bands, whatever their order, as the upper limit for GetMedalArea.
        // Starting from 0 keeps it from going negative, which the clamp there needs.
        maxMedal = std::max(maxMedal, band->highMedal);
        robotDataDic.Put(area, std::move(band));
    });
}

void PvpRobotDataMgr::LoadRobotName() {
    SKIRMISH_PATCHABLE(PvpRobotDataMgr, LoadRobotName);
    robotName.clear();
    // The old names are already gone here, so without a readable table both name draws return "".
    auto text = ConfigTable::ReadText("robotName");
    if (!text) return;
    ConfigTable::Guard("robotName", [&] {
        // Column by column, top to bottom.
        for (const auto& column : CSVParse::SplitCsvGrid(*text))
            for (const auto& cell : column)
                if (cell && !cell->empty()) robotName.push_back(*cell);
    });
}

const PvpRobotParam* PvpRobotDataMgr::GetPvpRobotParam(int area) const {
    SKIRMISH_PATCHABLE(PvpRobotDataMgr, GetPvpRobotParam, area);
    const auto* band = robotDataDic.Find(area);
    return band ? band->get() : nullptr;
}

const PvpRobotParam* PvpRobotDataMgr::GetRobotParaWithMedal(int medal) const {
    SKIRMISH_PATCHABLE(PvpRobotDataMgr, GetRobotParaWithMedal, medal);
    // Both ends are inclusive, so where two bands share a border value the earlier one wins.
    for (const auto& [area, band] : robotDataDic)
        if (band->lowMedal <= medal && medal <= band->highMedal) return band.get();
    return nullptr;
}

int PvpRobotDataMgr::GetMedalArea(int _medal) const {
    SKIRMISH_PATCHABLE(PvpRobotDataMgr, GetMedalArea, _medal);
    // The clamp puts players beyond the table into its top band: with maxMedal 3000, 5000 medals
    // are looked up as 3000. A gap between bands still gives null, hence the fallback to area 1.
    const PvpRobotParam* band = GetRobotParaWithMedal(std::clamp(_medal, 0, maxMedal));
    return band ? band->curArea : 1;
}

int PvpRobotDataMgr::GetMatchRobotNum() const {
    SKIRMISH_PATCHABLE(PvpRobotDataMgr, GetMatchRobotNum);
    return kRobotsPerList;
}

std::vector<RobotDetailInfo> PvpRobotDataMgr::MatchRandomRobot(int playerMedal) {
    SKIRMISH_PATCHABLE(PvpRobotDataMgr, MatchRandomRobot, playerMedal);
    // Raised before anything is drawn, so the first list is number 1 and its names are recorded
    // under 1. A call that ends up with no bands uses up a number too.
    ++refreshRobotIdx;
    const int area = GetMedalArea(playerMedal);
    std::vector<const PvpRobotParam*> bands;
    // Selects by the areas a band supplies, not by its own curArea: one with lowArea 2 and
    // highArea 4 serves players of areas 2, 3 and 4.
    for (const auto& [key, band] : robotDataDic)
        if (band->lowArea <= area && area <= band->highArea) bands.push_back(band.get());
    std::vector<RobotDetailInfo> robots;
    if (bands.empty()) return robots;
    for (int i = 0; i < kRobotsPerList; ++i) {
        // Drawn anew for each robot, so one list can mix bands and use the same band several
        // times.
        const PvpRobotParam& band = *bands[static_cast<std::size_t>(DrawIndex(bands.size()))];
        RobotDetailInfo robot;
        robot.level = ConfigTable::RandomInclusive(band.lowLv, band.highLv, "pvpRobot level");
        robot.medal = ConfigTable::RandomInclusive(band.lowRobotMedal, band.highRobotMedal, "pvpRobot medal");
        robot.aiLevID = band.GetLevID();
        robot.robotName = GetRandomRobotName2();
        robots.push_back(std::move(robot));
    }
    return robots;
}

std::string PvpRobotDataMgr::GetRandomRobotName2() {
    SKIRMISH_PATCHABLE(PvpRobotDataMgr, GetRandomRobotName2);
    if (robotName.empty()) return "";
    auto recent = [&](const std::string& name) {
        auto it = nameAppearRecord.find(name);
        // A name recorded in list 5 is recent in lists 5 to 8 and free again in list 9, as 9 - 5
        // is not below 4. A record of 0, made before the first list, doesn't count.
        return it != nameAppearRecord.end() && it->second >= 1 && refreshRobotIdx - it->second < kRecentLists;
    };
    std::string name = robotName[static_cast<std::size_t>(DrawIndex(robotName.size()))];
    // The first draw is already made, so this adds at most seven. The eighth name is taken even if
    // recent, which keeps the loop finite when there are few names.
    for (int draws = 1; draws < kMaxNameDraws && recent(name); ++draws)
        name = robotName[static_cast<std::size_t>(DrawIndex(robotName.size()))];
    // Recorded at once, so later robots of the same list avoid this name too.
    nameAppearRecord[name] = refreshRobotIdx;
    return name;
}

std::string PvpRobotDataMgr::GetRandomRobotName() {
    SKIRMISH_PATCHABLE(PvpRobotDataMgr, GetRandomRobotName);
    if (robotName.empty()) return "";
    // Trims to the newest eight before drawing. The push below can make nine, and the next call
    // then drops the oldest.
    if (cacheNameList.size() > static_cast<std::size_t>(CACHE_NAME_CNT))
        cacheNameList.erase(cacheNameList.begin(), cacheNameList.end() - CACHE_NAME_CNT);
    auto cached = [&](int index) {
        return std::find(cacheNameList.begin(), cacheNameList.end(), index) != cacheNameList.end();
    };
    int index = DrawIndex(robotName.size());
    // Compares positions, not texts, so a name that stands twice in the table can still come up
    // twice in a row.
    for (int draws = 1; draws < kMaxNameDraws && cached(index); ++draws) index = DrawIndex(robotName.size());
    cacheNameList.push_back(index);
    return robotName[static_cast<std::size_t>(index)];
}
