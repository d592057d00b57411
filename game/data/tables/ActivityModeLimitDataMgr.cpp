/*
 * Keeps the weekly opening windows of the dare mode and works out from the server clock whether
 * one is open and how long the present state lasts. Loading turns days, hours and minutes into
 * second offsets from the start of the week. A query adds those offsets to the current week's
 * start, tests a single window, and the list search combines the answers. Scripts reach the same
 * calculations through two registered functions.
 */
#include "game/data/tables/ActivityModeLimitDataMgr.h"

#include <chrono>
#include <climits>
#include <cstdint>
#include <stdexcept>

#include "engine/base/Format.h"
#include "engine/script/LuaHost.h"
#include "game/core/time/TimeManager.h"
#include "game/data/store/ConfigReloadList.h"
#include "game/data/tables/ConfigTable.h"

namespace {

const ConfigReloadList::Entry<ActivityModeLimitDataMgr> reload(ConfigReloadOrder::ActivityModeLimitDataMgr,
                                                               "ActivityModeLimitDataMgr");

constexpr std::int64_t kWeekSeconds = 604800;

// Narrows to int by stopping at the nearest limit instead of wrapping: 3000000000 becomes
// 2147483647.
int Saturated(std::int64_t seconds) {
    if (seconds > INT_MAX) return INT_MAX;
    if (seconds < INT_MIN) return INT_MIN;
    return static_cast<int>(seconds);
}

// Whole seconds from a to b, truncated toward zero.
std::int64_t SecondsBetween(DateTime a, DateTime b) {
    return std::chrono::duration_cast<std::chrono::seconds>(b - a).count();
}

}  // namespace

std::string ModeOpenLimitInfo::ToString() const {
    return engine::Format("[ModeOpenLimitInfo: id={0}, openOffset={1}, closeOffset={2}]", id, openOffset,
                          closeOffset);
}

void ActivityModeLimitDataMgr::LoadConfig() {
    auto table = ConfigTable::ReadObject("activityModeLimit");
    if (!table) return;
    // Guard logs whatever is thrown inside and swallows it. A missing "dare" throws before the
    // list is touched, so the windows held so far stay.
    ConfigTable::Guard("activityModeLimit", [&] {
        const Json& dare = ConfigTable::Object(ConfigTable::Required(*table, "dare"), "\"dare\"");
        LoadOpenLimitInfo(dare, dareOpenLimitInfoList);
    });
}

// Takes the inner "dare" object itself, not the whole table, and fills the same list as
// LoadConfig, so whichever of the two ran last decides the windows.
void ActivityModeLimitDataMgr::LoadDareModeData(const Json& dic) {
    if (!dic.is_object()) return;
    ConfigTable::Guard("activityModeLimit", [&] { LoadOpenLimitInfo(dic, dareOpenLimitInfoList); });
}

void ActivityModeLimitDataMgr::LoadOpenLimitInfo(const Json& rootDic,
                                                 std::vector<ModeOpenLimitInfo>& infoList) {
    const Json& limit = ConfigTable::Object(ConfigTable::Required(rootDic, "limit"), "\"limit\"");
    // Cleared only once "limit" is known to be an object, so a missing or malformed "limit" leaves
    // the old windows. A bad window further on ends the load with the new windows before it in the
    // list.
    infoList.clear();
    for (auto it = limit.begin(); it != limit.end(); ++it) {
        try {
            ModeOpenLimitInfo info;
            info.id = ConfigTable::DecimalKey(it.key());
            const Json& window = ConfigTable::Object(it.value(), "the window");
            info.openOffset = ReadTime("open", window);
            info.closeOffset = ReadTime("close", window);
            infoList.push_back(info);
        } catch (const std::exception& e) {
            // Adds the window's key to the message, and Guard puts the table name in front:
            // activityModeLimit: window 3: "days" is missing.
            throw ConfigTable::Fault("window " + it.key() + ": " + e.what());
        }
    }
}

int ActivityModeLimitDataMgr::ReadTime(const std::string& key, const Json& rootDic) {
    auto it = rootDic.find(key);
    // An absent side means the very start of the week, but an object that is present must hold all
    // three parts, even those that are zero.
    if (it == rootDic.end() || it->is_null()) return 0;
    const Json& t = ConfigTable::Object(*it, "\"" + key + "\"");
    return TimeManager::CalcTotalSeconds(ConfigTable::Int(ConfigTable::Required(t, "days"), "days"),
                                         ConfigTable::Int(ConfigTable::Required(t, "hours"), "hours"),
                                         ConfigTable::Int(ConfigTable::Required(t, "minutes"), "minutes"));
}

bool ActivityModeLimitDataMgr::CalcOpenTimeOffset(int openOffsetSeconds, int closeOffsetSeconds,
                                                  int& restTime) {
    const TimeManager* clock = TimeManager::inst();
    if (!clock) throw std::logic_error("the server clock needs a world");
    const DateTime weekStart = clock->WeekFirstDay();
    const DateTime now = clock->ZoomNow();
    const DateTime open = weekStart + std::chrono::seconds(openOffsetSeconds);
    const DateTime close = weekStart + std::chrono::seconds(closeOffsetSeconds);
    // Take a window from 86400 to 172800. At second 100000 of the week it is open with 72800 left;
    // at 50000 it is closed and opens in 36400.
    if (open <= now && now <= close) {
        restTime = Saturated(SecondsBetween(now, close));
        return true;
    }
    if (now < open) {
        restTime = Saturated(SecondsBetween(now, open));
        return false;
    }
    // Passed this week: the wait until next week's opening.
    restTime = Saturated(kWeekSeconds - SecondsBetween(open, now));
    return false;
}

int ActivityModeLimitDataMgr::CalcOpenTimeOffsetByCfgDataList(
    const std::vector<ModeOpenLimitInfo>& cfgDataList, int& restTime) const {
    int shortest = INT_MAX;
    for (std::size_t i = 0; i < cfgDataList.size(); ++i) {
        int rest = 0;
        // The first open window in list order wins, even if a later one stays open longer. Closed
        // windows compete by their wait: 500 and 300 seconds give -1 with 300.
        if (CalcOpenTimeOffset(cfgDataList[i].openOffset, cfgDataList[i].closeOffset, rest)) {
            restTime = rest;
            return static_cast<int>(i);
        }
        if (rest < shortest) shortest = rest;
    }
    restTime = shortest;
    return -1;
}

int ActivityModeLimitDataMgr::CalcOpenTimeOffset_Dare(int& restTime) const {
    return CalcOpenTimeOffsetByCfgDataList(dareOpenLimitInfoList, restTime);
}

// The out parameter comes back to the script as a member of the result object. Note that "result"
// is a boolean for the single window but a list position for the dare windows, where 0 means open
// and -1 closed.
void ActivityModeLimitDataMgr::RegisterScriptFunctions(engine::LuaHost& host) {
    host.RegisterFunction("ActivityModeLimitDataMgr.CalcOpenTimeOffset", [](int open, int close) {
        int rest = 0;
        const bool isOpen = CalcOpenTimeOffset(open, close, rest);
        return Json{{"result", isOpen}, {"restTime", rest}};
    });
    host.RegisterFunction("ActivityModeLimitDataMgr.CalcOpenTimeOffset_Dare", [] {
        int rest = 0;
        const int index = Inst().CalcOpenTimeOffset_Dare(rest);
        return Json{{"result", index}, {"restTime", rest}};
    });
}
