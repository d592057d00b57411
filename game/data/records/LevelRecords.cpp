/*
 * Keeps the player's progress in memory, read from JSON texts: campaign wins and sub-task masks,
 * dare stage and period, week data, battle statistics and tutorial stages. Each loader resets its
 * own data first, so a missing or malformed part falls back to defaults instead of keeping old
 * values. Level questions combine the win map with a fixed prerequisite chain: a level is open
 * only when every level before it is won, and the counts apply the same test. Most setters change
 * memory only; the dare period reset and a completed tutorial stage also send a request.
 */
#include "game/data/records/LevelRecords.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "game/core/json/DataUtil.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/core/json/KVUtils.h"
#include "game/core/time/TimeManager.h"
#include "game/data/seams/RequestFront.h"
#include "game/data/tables/ActivityModeLimitDataMgr.h"
#include "game/data/tables/levels/DareModeDataMgr.h"
#include "game/data/tables/levels/LevelRewardDataMgr.h"

namespace {
// Turns a document that is not an object into a null Json, so callers have one failure case to
// test.
Json ParsedObject(const std::string& json) {
    Json doc = KVJsonHelper::Deserialize(json);
    return doc.is_object() ? doc : Json();
}

// Fills `into` from the object under `key`, skipping values whose text is no integer.
void ReadIntMap(const Json& record, const char* key, std::map<std::string, int>& into) {
    const Json part = record.is_object() ? DataUtil::TryGetDictionary(record, key) : Json();
    if (!part.is_object()) return;
    for (auto it = part.begin(); it != part.end(); ++it) {
        // The try sits inside the loop, so a bad value loses only its own entry and the rest of
        // the map is still read.
        try {
            into[it.key()] = KV::Utils::ToInt(Json(KV::Utils::TextOf(it.value())));
        } catch (const std::exception&) {
        }
    }
}
}  // namespace

// Built once, on the first call. Level "5" maps to "4" and "Dare" to "4", while "1" maps to
// itself, which is the mark that ends a walk along the chain.
const std::map<std::string, std::string>& LevelRecordMgr::LevRelative() {
    static const std::map<std::string, std::string> chain = [] {
        std::map<std::string, std::string> m{{"1", "1"}, {"Online", "2"}, {"Dare", "4"}, {"Zombie", "9"}};
        for (int n = 2; n <= NormalMax; ++n) m[std::to_string(n)] = std::to_string(n - 1);
        return m;
    }();
    return chain;
}

void LevelRecordMgr::LoadRecord(const std::string& json) {
    SKIRMISH_PATCHABLE(LevelRecordMgr, LoadRecord, json);
    const Json record = ParsedObject(json);
    LoadNormalRecord(record);
    LoadDareRecord(record);
    LoadWeekInfoData(record);
}

void LevelRecordMgr::LoadNormalRecord(const Json& record) {
    SKIRMISH_PATCHABLE(LevelRecordMgr, LoadNormalRecord, record);
    // ReadIntMap only adds or overwrites entries, so both maps must be emptied first or levels
    // from an earlier record would remain.
    normalLevelRecord.clear();
    levelWinRecord.clear();
    ReadIntMap(record, "normal", normalLevelRecord);
    ReadIntMap(record, "win", levelWinRecord);
}

void LevelRecordMgr::LoadDareRecord(const Json& record) {
    SKIRMISH_PATCHABLE(LevelRecordMgr, LoadDareRecord, record);
    periodIdx = 0;
    dareMaxStage = 0;
    const Json dare = record.is_object() ? DataUtil::TryGetDictionary(record, "dare") : Json();
    if (!dare.is_object()) return;
    dareMaxStage = DataUtil::TryGetInt(dare, "stg", 0);
    periodIdx = DataUtil::TryGetInt(dare, "prd", 0);
}

void LevelRecordMgr::LoadWeekInfoData(const Json& record) {
    SKIRMISH_PATCHABLE(LevelRecordMgr, LoadWeekInfoData, record);
    const Json week = record.is_object() ? DataUtil::TryGetDictionary(record, "week") : Json();
    if (!week.is_object()) {
        // An empty day cannot equal the date text built in IsUpdated, so without week data
        // TryToResetPeriod does nothing.
        lastWeekFirstDay.clear();
        randomSeed = -1;
        return;
    }
    lastWeekFirstDay = DataUtil::TryGetString(week, "day", "");
    randomSeed = DataUtil::TryGetInt(week, "seed", -1);
}

int LevelRecordMgr::GetNormalLevelMask(const std::string& levID) {
    SKIRMISH_PATCHABLE(LevelRecordMgr, GetNormalLevelMask, levID);
    auto it = normalLevelRecord.find(levID);
    return it == normalLevelRecord.end() ? 0 : it->second;
}

// Sub-tasks count from 1, so idx 3 tests bit 2: mask 5 (binary 101) has tasks 1 and 3 passed and
// task 2 not. The range check keeps the shift between 0 and 31, and the unsigned cast lets the top
// bit be read like the others.
bool LevelRecordMgr::IsTaskPassed(int mask, int idx) {
    return idx > 0 && idx <= 32 && ((static_cast<unsigned>(mask) >> (idx - 1)) & 1u) != 0;
}

// The indexes 1 and 3 give 1 | 4 = 5. Order does not matter, and a repeated index sets the same
// bit again.
int LevelRecordMgr::IdxsToMask(const std::vector<int>& idxs) {
    unsigned mask = 0;
    for (int idx : idxs)
        if (idx > 0 && idx <= 32) mask |= 1u << (idx - 1);  // past bit 32 there is no sub-task to set
    return static_cast<int>(mask);
}

std::vector<int> LevelRecordMgr::MaskToIdxs(int mask) {
    std::vector<int> idxs;
    // A negative mask has its sign bit set and is turned away here, so only bits 0 to 30 can be
    // set below and the loop may end at index 31.
    if (mask <= 0) return idxs;
    for (int i = 1; i <= 31; ++i)
        if (IsTaskPassed(mask, i)) idxs.push_back(i);
    return idxs;
}

bool LevelRecordMgr::IsEverWinLevel(const std::string& levID) {
    SKIRMISH_PATCHABLE(LevelRecordMgr, IsEverWinLevel, levID);
    auto it = levelWinRecord.find(levID);
    // Only a stored 1 is a win; another value counts the same as no entry.
    return it != levelWinRecord.end() && it->second == 1;
}

bool LevelRecordMgr::IsNormalLevelPassed(const std::string& levID) {
    SKIRMISH_PATCHABLE(LevelRecordMgr, IsNormalLevelPassed, levID);
    return IsEverWinLevel(levID);
}

void LevelRecordMgr::SetLevelWin(const std::string& levID) {
    SKIRMISH_PATCHABLE(LevelRecordMgr, SetLevelWin, levID);
    levelWinRecord[levID] = 1;
}

void LevelRecordMgr::SetNormalLevelRecord(const std::string& levID, int mask) {
    SKIRMISH_PATCHABLE(LevelRecordMgr, SetNormalLevelRecord, levID, mask);
    normalLevelRecord[levID] = mask;
}

// An id outside the chain comes back unchanged, which IsNormalLevelOpen takes as having no
// prerequisite.
std::string LevelRecordMgr::GetPreLevelID(const std::string& levID) {
    SKIRMISH_PATCHABLE(LevelRecordMgr, GetPreLevelID, levID);
    auto it = LevRelative().find(levID);
    return it == LevRelative().end() ? levID : it->second;
}

// Walks back through the prerequisites and fails at the first one not won. For "3" it needs "2",
// then "1"; the next step gives "1" again, so the walk ends and the level is open. For "1" the
// loop never runs.
bool LevelRecordMgr::IsNormalLevelOpen(const std::string& levID) {
    SKIRMISH_PATCHABLE(LevelRecordMgr, IsNormalLevelOpen, levID);
    std::string cur = GetPreLevelID(levID);
    std::string prev = levID;
    // The chain is fixed and ends at a level that is its own prerequisite; the bound only guards
    // a patched GetPreLevelID that loops.
    for (int steps = 0; cur != prev && steps < 1024; ++steps) {
        if (!IsNormalLevelPassed(cur)) return false;
        std::string next = GetPreLevelID(cur);
        if (next.empty()) return true;
        prev = cur;
        cur = next;
    }
    return true;
}

// Finds the lowest level not yet won whose prerequisites are all won: with 1 to 4 won it returns
// 5. When no level qualifies it returns NormalAllPassed.
int LevelRecordMgr::GetNewlevelId() {
    SKIRMISH_PATCHABLE(LevelRecordMgr, GetNewlevelId);
    for (int n = 1; n <= NormalMax; ++n) {
        const std::string id = std::to_string(n);
        if (IsNormalLevelOpen(id) && !IsNormalLevelPassed(id)) return n;
    }
    return NormalAllPassed;
}

int LevelRecordMgr::GetPassedNormalLevelCount() {
    SKIRMISH_PATCHABLE(LevelRecordMgr, GetPassedNormalLevelCount);
    int n = 0;
    for (const auto& [id, win] : levelWinRecord)
        if (win == 1 && IsNormalLevelOpen(id)) ++n;
    return n;
}

// Counts over the level's reward rows, not over the mask's bits, so a bit without a row adds
// nothing: mask 7 with rows 1 and 2 gives 2.
int LevelRecordMgr::GetNormalLevelPassedSubtaskCnt(const std::string& levID) {
    SKIRMISH_PATCHABLE(LevelRecordMgr, GetNormalLevelPassedSubtaskCnt, levID);
    const auto rows = LevelRewardDataMgr::Inst().GetInfoListByLevel(levID);
    if (!rows) return 0;
    const int mask = GetNormalLevelMask(levID);
    int n = 0;
    for (const auto& row : *rows)
        if (IsTaskPassed(mask, row.id)) ++n;
    return n;
}

int LevelRecordMgr::GetAllNormalLevelPassedSubtaskCnt() {
    SKIRMISH_PATCHABLE(LevelRecordMgr, GetAllNormalLevelPassedSubtaskCnt);
    int sum = 0;
    for (const auto& [id, mask] : normalLevelRecord) {
        const int n = GetNormalLevelPassedSubtaskCnt(id);
        // Testing n first spares the walk along the chain for a level that would add nothing
        // anyway.
        if (n > 0 && !IsNormalLevelOpen(id)) continue;
        sum += n;
    }
    return sum;
}

// The stage after the best one, held at the table's last: with 10 stages, a best of 7 gives 8 and
// a best of 10 stays 10.
int LevelRecordMgr::CalcNextStage() {
    SKIRMISH_PATCHABLE(LevelRecordMgr, CalcNextStage);
    return std::min(dareMaxStage + 1, DareModeDataMgr::Inst().MaxStage());
}

void LevelRecordMgr::IncreaseDareStage() {
    SKIRMISH_PATCHABLE(LevelRecordMgr, IncreaseDareStage);
    // std::clamp needs an upper bound no lower than its lower one, hence the inner max for a table
    // that reports a negative maximum.
    dareMaxStage = std::clamp(dareMaxStage + 1, 0, std::max(0, DareModeDataMgr::Inst().MaxStage()));
}

int LevelRecordMgr::CalcOpenTimeOffset(int& restTime) {
    return ActivityModeLimitDataMgr::Inst().CalcOpenTimeOffset_Dare(restTime);
}

bool LevelRecordMgr::IsDareModeInOpenPeriod() {
    SKIRMISH_PATCHABLE(LevelRecordMgr, IsDareModeInOpenPeriod);
    int rest = 0;
    // A negative offset means the mode is closed. The rest time is required by the call but not
    // used here.
    return CalcOpenTimeOffset(rest) >= 0;
}

// True when the loaded week record belongs to the clock's current week. The comparison is between
// texts, so the stored day must have the same zero-padded year-month-day form, with month 3 as
// "03". Without a clock the answer is false.
bool LevelRecordMgr::IsUpdated() {
    SKIRMISH_PATCHABLE(LevelRecordMgr, IsUpdated);
    TimeManager* clock = TimeManager::inst();
    if (!clock) return false;
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(clock->WeekFirstDay())};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text == lastWeekFirstDay;
}

void LevelRecordMgr::TryToResetPeriod() {
    SKIRMISH_PATCHABLE(LevelRecordMgr, TryToResetPeriod);
    if (!IsUpdated()) return;
    int rest = 0;
    const int offset = CalcOpenTimeOffset(rest);
    if (offset < 0 || offset == periodIdx) return;
    // Stored before the request goes out, so later calls with the same offset return above and
    // send nothing more.
    periodIdx = offset;
    RequestFront::Request("ResetDareModePeriod", Json::array({periodIdx}));
}

void BattleRecordMgr::Clear() {
    SKIRMISH_PATCHABLE(BattleRecordMgr, Clear);
    PvpWinCount = TotalKills = ZombieMaxWave = PvpKills = UsedPropsCnt = TotalTime = 0;
}

void BattleRecordMgr::LoadRecord(const std::string& json) {
    SKIRMISH_PATCHABLE(BattleRecordMgr, LoadRecord, json);
    // Clearing first leaves all six numbers at zero when the text holds no object.
    Clear();
    const Json doc = ParsedObject(json);
    if (doc.is_null()) return;
    PvpWinCount = DataUtil::TryGetInt(doc, "PvpWinCount", 0);
    TotalKills = DataUtil::TryGetInt(doc, "TotalKills", 0);
    ZombieMaxWave = DataUtil::TryGetInt(doc, "ZombieMaxWave", 0);
    PvpKills = DataUtil::TryGetInt(doc, "PvpKills", 0);
    UsedPropsCnt = DataUtil::TryGetInt(doc, "UsedPropsCnt", 0);
    TotalTime = DataUtil::TryGetInt(doc, "TotalTime", 0);
}

// Replaces the list. An empty text, a missing "Toturial" or one that is not an array leaves no
// stage completed.
void TSRecordMgr::LoadTSData(const std::string& json) {
    toturialStageData.clear();
    if (json.empty()) return;
    const Json doc = ParsedObject(json);
    if (doc.is_null()) return;
    auto it = doc.find("Toturial");
    if (it == doc.end() || !it->is_array()) return;
    for (const auto& e : *it) toturialStageData.push_back(KV::Utils::TextOf(e));
}

bool TSRecordMgr::IsCompleteToturial(ToturialStage stage) const {
    // Must be built exactly as in SetStageComplete: stage 2 is looked up as "st_2".
    const std::string key = "st_" + std::to_string(static_cast<int>(stage));
    return std::find(toturialStageData.begin(), toturialStageData.end(), key) != toturialStageData.end();
}

void TSRecordMgr::SetStageComplete(ToturialStage stage) {
    const int n = static_cast<int>(stage);
    // Added locally before the request, so IsCompleteToturial is already true while the request is
    // under way.
    toturialStageData.push_back("st_" + std::to_string(n));
    RequestFront::RequestWithoutMask("HandleToturialStageData", Json::array({n}));
}
