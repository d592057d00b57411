#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/script/Patch.h"
#include "game/core/singletons/DataMgrSingleton.h"
#include "game/data/tables/TableMap.h"

// One robot opponent of the online mode.
struct RobotDetailInfo {
    int level = 0;  // sets its main tower and forts
    std::string robotName;
    int medal = 0;
    std::string aiLevID;  // the level whose AI data drives it
};

// A robot list crosses into scripts as an array of {level, robotName, medal, aiLevID} tables.
template <>
struct engine::ScriptValue<std::vector<RobotDetailInfo>> {
    static void Push(lua_State* L, const std::vector<RobotDetailInfo>& v);
    static std::vector<RobotDetailInfo> Get(lua_State* L, int i);
};

// One medal band of "pvpRobot": the robots it makes for players of some areas.
class PvpRobotParam {
    SKIRMISH_PATCHABLE_CLASS(PvpRobotParam);

public:
    int curArea = 0;
    int lowMedal = 0, highMedal = 0;            // players of this area
    int lowLv = 0, highLv = 0;                  // levels of its robots
    int lowArea = 0, highArea = 0;              // player areas it supplies
    int lowRobotMedal = 0, highRobotMedal = 0;  // medals its robots show
    std::vector<std::string> robotLv;           // AI level ids its robots play

    // An id drawn uniformly from robotLv, or "1" when there is none.
    std::string GetLevID() const;
    std::string ToString() const;
};

// The online mode's robot opponents: medal bands ("pvpRobot") and names ("robotName", CSV), and the
// draw of the lists offered. Which names were handed out lately lives for the whole run.
class PvpRobotDataMgr : public DataMgrSingleton<PvpRobotDataMgr> {
    SKIRMISH_PATCHABLE_CLASS(PvpRobotDataMgr);

public:
    static constexpr int CACHE_NAME_CNT = 8;

    void LoadPvpRobotData();
    void LoadRobotName();
    // The band of that area, or null; valid until the next reload.
    const PvpRobotParam* GetPvpRobotParam(int area) const;
    // The first band in table order whose medal range holds `medal`, or null.
    const PvpRobotParam* GetRobotParaWithMedal(int medal) const;
    // The area of the band of clamp(medal, 0, highest medal); 1 when no band holds it.
    int GetMedalArea(int _medal) const;
    int GetMatchRobotNum() const;
    // Eight robots from the bands that supply the player's area (none when no band does).
    std::vector<RobotDetailInfo> MatchRandomRobot(int playerMedal);
    // A name not handed out in this list or the three before it, unless eight draws in a row all
    // hit such names; "" without names.
    std::string GetRandomRobotName2();
    // The older draw, avoiding the last eight indexes drawn.
    std::string GetRandomRobotName();

    const std::vector<std::string>& RobotNames() const { return robotName; }
    int MaxMedal() const { return maxMedal; }

protected:
    void LoadConfig() override;

private:
    std::vector<std::string> robotName;
    TableMap<int, std::unique_ptr<PvpRobotParam>> robotDataDic;
    int maxMedal = 0;
    std::vector<int> cacheNameList;
    int refreshRobotIdx = 0;
    std::unordered_map<std::string, int> nameAppearRecord;
};
