/*
 * Loads the daily-bonus record, decides whether a bonus is pending, and pays it out.
 * LoadDailyRecordData supplies the last collection time, the count and the seed;
 * GenerateDailyBonus compares that time with the server's and fills the pending list through a Lua
 * formula. ReceiveDailyBonus credits the list, reports it and moves the record forward, so loading
 * must come before generating, and generating before receiving.
 */
#include "game/data/records/BonusRecords.h"

#include "game/core/base/MyDebug.h"
#include "game/core/json/DataUtil.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/core/time/TimeManager.h"
#include "game/data/records/UserProfile.h"
#include "game/data/script/LuaScriptMgr.h"
#include "game/data/seams/RequestFront.h"

namespace {
std::string_view KindName(BonusType kind) {
    for (const auto& [name, value] : KV::EnumMembers<BonusType>::members)
        if (value == kind) return name;
    return {};
}

// Without a TimeManager instance the device's own clock is used, so a time is available either
// way.
double ServerNow() {
    TimeManager* clock = TimeManager::inst();
    return clock ? clock->ServerTime() : TimeManager::DeviceUtcSeconds();
}
}  // namespace

std::string BonusItem::ToString() const {
    return "[BonusItem: bonusType=" + std::string(KindName(bonusType)) + ", num=" + std::to_string(num) + "]";
}

void BonusRecordMgr::LoadDailyRecordData(const std::string& jsonData) {
    const Json doc = jsonData.empty() ? Json() : KVJsonHelper::Deserialize(jsonData);
    const Json bonus = doc.is_object() ? DataUtil::TryGetDictionary(doc, "DailyBonus") : Json();
    if (!bonus.is_object()) {
        lastRecieveTime = 0;
        recieveCnt = 0;
        return;
    }
    lastRecieveTime = DataUtil::TryGetDouble(bonus, "time", 0);
    recieveCnt = DataUtil::TryGetInt(bonus, "cnt", 0);
    randomSeed = DataUtil::TryGetInt(bonus, "seed", 0);
}

bool BonusRecordMgr::GenerateDailyBonus() {
    // Cleared before the day check, so a false return leaves no bonus over from an earlier call.
    dailyBonusList.clear();
    if (TimeManager::IsSameDay(lastRecieveTime, ServerNow())) return false;
    dailyBonusList.push_back({BonusType::Gold, CalcRandomDailyGold(randomSeed, UserProfile::inst().Level())});
    return true;
}

int BonusRecordMgr::CalcRandomDailyGold(int seed, int playerLevel) const {
    return LuaScriptMgr::Inst().FuncMgr()->CalcRandomDailyGold(seed, playerLevel);
}

int BonusRecordMgr::GetDailyGoldAmount() const {
    int sum = 0;
    for (const BonusItem& item : dailyBonusList)
        if (item.bonusType == BonusType::Gold) sum += item.num;
    return sum;
}

void BonusRecordMgr::HandleBonusData(const std::vector<BonusItem>& bonusList) {
    for (const BonusItem& item : bonusList)
        if (item.bonusType == BonusType::Gold) UserProfile::inst().AddGold(item.num);
}

void BonusRecordMgr::ReceiveDailyBonus() {
    if (dailyBonusList.empty()) {
        MyDebug::Debug::LogError("No bonus can be recieve!!!");
        return;
    }
    HandleBonusData(dailyBonusList);
    Json request = Json::object();
    // A later item of a kind replaces an earlier one.
    for (const BonusItem& item : dailyBonusList)
        request[std::string(KindName(item.bonusType))] = std::to_string(item.num);
    RequestFront::Request("ReceiveDailyBonus", Json::array({KVJsonHelper::Serialize(request)}));
    ++recieveCnt;
    // The new time makes GenerateDailyBonus return false for the rest of the day, and the emptied
    // list sends a second call into the error branch instead of paying twice.
    lastRecieveTime = ServerNow();
    dailyBonusList.clear();
}
