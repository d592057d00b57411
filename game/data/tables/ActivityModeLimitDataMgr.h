#pragma once
#include <string>
#include <vector>

#include "game/core/base/Json.h"
#include "game/core/singletons/DataMgrSingleton.h"

namespace engine {
class LuaHost;
}

// One weekly opening window: seconds after Monday 00:00 in the player's zone.
class ModeOpenLimitInfo {
public:
    int id = 0;
    int openOffset = 0;
    int closeOffset = 0;

    std::string ToString() const;
};

// The weekly windows in which the dare mode is open ("activityModeLimit"), and whether one is open
// now. A table that is missing or malformed keeps the windows read before.
class ActivityModeLimitDataMgr : public DataMgrSingleton<ActivityModeLimitDataMgr> {
public:
    // Fills the dare windows from a "dare" object (nothing for a value that is not one).
    void LoadDareModeData(const Json& dic);
    // Seconds of the {"days", "hours", "minutes"} object under key; 0 when the key is absent.
    static int ReadTime(const std::string& key, const Json& rootDic);
    // Whether the window is open now. restTime: open, the whole seconds until it closes (the closing
    // second itself is open, with 0 left); else until it next opens.
    static bool CalcOpenTimeOffset(int openOffsetSeconds, int closeOffsetSeconds, int& restTime);
    // The position of the first open window (restTime its seconds left), or -1 with restTime the
    // shortest wait until one opens (2147483647 for no windows).
    int CalcOpenTimeOffsetByCfgDataList(const std::vector<ModeOpenLimitInfo>& cfgDataList,
                                        int& restTime) const;
    int CalcOpenTimeOffset_Dare(int& restTime) const;

    const std::vector<ModeOpenLimitInfo>& DareOpenLimitInfoList() const { return dareOpenLimitInfoList; }

    // ActivityModeLimitDataMgr.CalcOpenTimeOffset(open, close) and .CalcOpenTimeOffset_Dare() for
    // scripts; each gives {result, restTime}.
    static void RegisterScriptFunctions(engine::LuaHost& host);

protected:
    void LoadConfig() override;

private:
    // Throws ConfigTable::Fault when "limit" is missing or malformed; the list is replaced only then.
    static void LoadOpenLimitInfo(const Json& rootDic, std::vector<ModeOpenLimitInfo>& infoList);

    std::vector<ModeOpenLimitInfo> dareOpenLimitInfoList;
};
