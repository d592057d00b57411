#include "game/online/client/Client.h"

#include <cstdlib>

#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/json/KVUtils.h"
#include "game/core/time/TimeManager.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/AchievementManager.h"
#include "game/data/seams/RequestFront.h"
#include "game/data/tables/ExpDataMgr.h"

namespace {
bool Accept(const Json&) {
    return true;
}

bool ReEvaluateAchievements(const Json&) {
    AchievementManager::inst().CheckAchievements();
    return true;
}

bool CreditLevelUpGold(const Json& values) {
    const int level = values.is_array() && !values.empty() ? KV::Utils::ToInt(values[0]) : 0;
    UserProfile::inst().AddGold(ExpDataMgr::Inst().GetUpgradeRwd(level));
    return true;
}

double ServerTimeMs() {
    TimeManager* clock = TimeManager::inst();
    return clock ? clock->ServerTime_MS() : TimeManager::DeviceUtcSeconds() * 1000.0;
}
}  // namespace

void Client::Install() {
    RequestFront::sender.Install([](const std::string& method, const Json& values, bool withMask) {
        Enqueue(method, values, withMask);
    });
}

const std::map<std::string, bool>& Client::FlushMethods() {
    static const std::map<std::string, bool> methods = [] {
        std::map<std::string, bool> m;
        for (const char* name :
             {"InAppPurchase_GooglePlay", "InAppPurchase_AppStore", "InAppPurchase_AppStore_WithChannel",
              "InAppPurchase_Amazon", "PurchasePlane", "PurchasePushPlane", "PostResult", "PostResultSig",
              "HandleGameResult", "FlushTestMetod", "ReceiveDailyBonus"})
            m[name] = true;
        for (const char* name : {"LoginWithChannel",
                                 "GetToken",
                                 "SyncInbox",
                                 "GetInboxReward",
                                 "GetTopPlayersLeaderboard",
                                 "GetFriendsLeaderboard",
                                 "CreateTeam",
                                 "EditTeam",
                                 "UpdateTeamScale",
                                 "RequestJoinTeam",
                                 "HandleRequestJoinTeam",
                                 "ChangeTeamMemberTitle",
                                 "LeftTeam",
                                 "KickoutTeamPlayer",
                                 "SearchTeam",
                                 "RecommendTeam",
                                 "GetTopTeamsLeaderboard",
                                 "GetCanJoinedTeams",
                                 "GoldExchange",
                                 "InAppPurchase_Editor",
                                 "PurchaseFestivalPushPlane",
                                 "PurchasePremium",
                                 "CreateEquipment",
                                 "RefreshMap",
                                 "ReceivePvpBonusPackage",
                                 "ReceiveLoginBonus",
                                 "ReceiveFestivalGift",
                                 "ReceiveGift",
                                 "ReceiveTeamPvpBonus",
                                 "MarketPurchase",
                                 "MarketFresh",
                                 "PurchaseSupplyBox",
                                 "EscapeDelVSPoint",
                                 "FreshPushPlane",
                                 "GetPlayerInfo",
                                 "GetPlayerInfo_Region",
                                 "GetTeamInfo",
                                 "GetTeamInfo_Region",
                                 "CreateSecurityCode",
                                 "LinkToOtherDevice",
                                 "ReportUser",
                                 "ReceiveMonthlyReward",
                                 "BindingAccount",
                                 "ReplaceAccount",
                                 "CheckAccount",
                                 "ReceiveAchievmentReward",
                                 "GetGold"})
            m[name] = false;
        return m;
    }();
    return methods;
}

const std::map<std::string, Client::LocalHandler>& Client::LocalHandlers() {
    static const std::map<std::string, LocalHandler> handlers = {
        {"PlayerUpgradeByExpAdd", &CreditLevelUpGold},
        {"UpgradeUnitLevel", &ReEvaluateAchievements},
        {"AdvUnlockUnit", &ReEvaluateAchievements},
        {"PurchaseProps", &Accept},
        {"ResetDareModePeriod", &Accept},
        {"HandleToturialStageData", &Accept},
    };
    return handlers;
}

void Client::Request(const std::string& method, const Json& values) {
    Enqueue(method, values, true);
}

void Client::RequestWithoutMask(const std::string& method, const Json& values) {
    Enqueue(method, values, false);
}

void Client::Enqueue(const std::string& method, const Json& values, bool withMask) {
    StoredRequest item{method, values.is_array() ? values : Json::array(), withMask, false, false};
    auto flush = FlushMethods().find(method);
    if (flush != FlushMethods().end()) {
        item.sendAtOnce = true;
        item.saved = flush->second;
    } else {
        auto handler = LocalHandlers().find(method);
        if (handler == LocalHandlers().end()) {
            MyDebug::Debug::LogError("request " + method + " dropped: no local handler");
            return;
        }
        if (!handler->second(item.params)) return;
    }
    // Whole milliseconds, written as a JSON integer.
    item.params.push_back(static_cast<int64_t>(ServerTimeMs()));
    stored->push_back(std::move(item));
}

std::vector<Client::StoredRequest> Client::TakeStoredRequests() {
    std::vector<StoredRequest> out;
    out.swap(*stored);
    return out;
}

void RPCModelServer::ImportUserData(const Json& dict) {
    if (!dict.is_object()) return;
    auto& profile = UserProfile::inst();
    for (const auto& property : UserProfile::ImportProperties()) {
        auto it = dict.find(property.name);
        if (it == dict.end()) continue;
        try {
            property.set(profile, *it);
        } catch (const std::exception& e) {
            MyDebug::Debug::LogError(std::string("Exception :") + e.what());
            MyDebug::Debug::LogError(std::string("数据格式错误:") + property.name +
                                     " >>>>> excepted type:" + property.type +
                                     " realType :" + it->type_name() + " value:" + KV::Utils::TextOf(*it));
        }
    }
}

void RPCModelServer::InportGameTime(const Json& dict) {
    if (!dict.is_object()) return;
    auto it = dict.find("ServerTime");
    if (it == dict.end()) return;
    const std::string text = KV::Utils::TextOf(*it);
    char* end = nullptr;
    const double ms = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size()) {
        MyDebug::Debug::LogError("ServerTime is no number: " + text);
        return;
    }
    if (TimeManager* clock = TimeManager::inst()) clock->ResetServerTime(ms);
}

void RPCModelServer::HandleProfileUpdate(const Json& reply) {
    InportGameTime(reply);
    if (reply.is_object()) {
        auto profile = reply.find("UserProfile");
        ImportUserData(profile != reply.end() ? *profile : reply);
    }
    if (LocalUserProfile* local = LocalUserProfile::inst()) local->LoadLocalProfile();
    UserProfile::inst().ProfileImported();
    Messenger<>::Broadcast(ProfileEvents::UserProfileUpdate);
}
