/*
 * Takes requests for the game server, applies the local-first ones at once and keeps them in a
 * list until the sender takes them. Both public request calls and the sender set by Install end in
 * Enqueue. There FlushMethods is asked first and LocalHandlers second, and a method found in
 * neither is dropped. The queue's save and flush hooks are called only after the request is in the
 * list. TakeStoredRequests empties that list, and Restore puts saved item texts back into it.
 */
#include "game/online/client/Client.h"

#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/json/KVUtils.h"
#include "game/core/time/TimeManager.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/AchievementManager.h"
#include "game/data/seams/PageController.h"
#include "game/data/seams/RequestFront.h"
#include "game/data/tables/ExpDataMgr.h"
#include "game/online/wire/Wire.h"

namespace {
// For methods with nothing to do locally: being in the handler table is what lets them be queued.
bool Accept(const Json&) {
    return true;
}

// Runs for unit upgrades and unlocks, so that achievements are looked at again before the request
// is stored.
bool ReEvaluateAchievements(const Json&) {
    AchievementManager::inst().UnlockAllAchievements();
    return true;
}

// A missing argument, or values that are no array, read as empty text.
std::string TextArg(const Json& values, size_t i) {
    return values.is_array() && values.size() > i ? KV::Utils::TextOf(values[i]) : std::string();
}

// A rename to the alias the player already has is neither applied nor sent.
bool NewChangeAlias(const Json& values) {
    const std::string name = TextArg(values, 0);
    auto& profile = UserProfile::inst();
    if (name == profile.UserAlias()) return false;
    profile.UserAlias(name);
    Messenger<>::Broadcast(ProfileEvents::PlayerChangeAlias);
    // The second argument is optional; only a nonzero one records that the alias has been changed.
    const int flag = values.is_array() && values.size() > 1 ? KV::Utils::ToInt(values[1]) : 0;
    if (flag != 0) UserAliasRecordMgr::inst().SetUserAliasChanged();
    Messenger<>::Broadcast(ProfileEvents::UserProfileUpdate);
    return true;
}

// Unlike NewChangeAlias, this accepts an unchanged name and doesn't broadcast PlayerChangeAlias.
bool ChangeAliasAuto(const Json& values) {
    UserProfile::inst().UserAlias(TextArg(values, 0));
    Messenger<>::Broadcast(ProfileEvents::UserProfileUpdate);
    return true;
}

// The gold goes to the local profile before the request is sent. A missing level counts as 0 in
// the reward lookup.
bool CreditLevelUpGold(const Json& values) {
    const int level = values.is_array() && !values.empty() ? KV::Utils::ToInt(values[0]) : 0;
    UserProfile::inst().AddGold(ExpDataMgr::Inst().GetUpgradeRwd(level));
    return true;
}

double ServerTimeMs() {
    TimeManager* clock = TimeManager::inst();
    // Without a TimeManager the device clock stands in, scaled from seconds: 1700000000.5 becomes
    // 1700000000500.
    return clock ? clock->ServerTime_MS() : TimeManager::DeviceUtcSeconds() * 1000.0;
}
}  // namespace

void Client::Install() {
    RequestFront::sender.Install([](const std::string& method, const Json& values, bool withMask) {
        Enqueue(method, values, withMask);
    });
}

const std::map<std::string, bool>& Client::FlushMethods() {
    // Built on the first call and shared from then on. Being in the map means "send at once"; the
    // value tells whether the request is also saved to file.
    static const std::map<std::string, bool> methods = [] {
        std::map<std::string, bool> m;
        for (const char* name :
             {"InAppPurchase_GooglePlay", "InAppPurchase_AppStore", "InAppPurchase_AppStore_WithChannel",
              "InAppPurchase_Amazon", "PurchasePlane", "PurchasePushPlane", "PostResult", "PostResultSig",
              "HandleGameResult", "FlushTestMetod", "ReceiveDailyBonus"})
            m[name] = true;
        // These are sent at once but not saved, so Restore has nothing to bring back for them if
        // the run ends before they are answered.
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
    // A method belongs either here or in FlushMethods. If it were in both, Enqueue would find it
    // there first and its handler would never run.
    static const std::map<std::string, LocalHandler> handlers = {
        {"NewChangeAlias", &NewChangeAlias},
        {"ChangeAliasAuto", &ChangeAliasAuto},
        {"PlayerUpgradeByExpAdd", &CreditLevelUpGold},
        {"UpgradeUnitLevel", &ReEvaluateAchievements},
        {"AdvUnlockUnit", &ReEvaluateAchievements},
        {"PurchaseProps", &Accept},
        {"ResetDareModePeriod", &Accept},
        {"HandleToturialStageData", &Accept},
    };
    return handlers;
}

bool Client::Request(const std::string& method, const Json& values) {
    return Enqueue(method, values, true);
}

bool Client::RequestWithoutMask(const std::string& method, const Json& values) {
    return Enqueue(method, values, false);
}

bool Client::Enqueue(const std::string& method, const Json& values, bool withMask) {
    // Anything but an array becomes an empty one, so that the time can be appended below.
    const Json args = values.is_array() ? values : Json::array();
    // The count only: arguments may be tokens or purchase receipts.
    MyDebug::Debug::Log("HandRequest : " + method + "\nparams : " + std::to_string(args.size()) +
                        "\nwithMask:" + (withMask ? "True" : "False"));
    // Starts as a local-first request: not sent at once, but saved. A hit in FlushMethods
    // overrides both flags.
    StoredRequest item{method, args, withMask, false, true, {}};
    auto flush = FlushMethods().find(method);
    if (flush != FlushMethods().end()) {
        item.sendAtOnce = true;
        item.saved = flush->second;
    } else {
        auto handler = LocalHandlers().find(method);
        if (handler == LocalHandlers().end()) {
            MyDebug::Debug::LogError("request " + method + " dropped: no local handler");
            return false;
        }
        // The handler sees the caller's arguments without the time. When it refuses, nothing is
        // stored, saved or sent.
        if (!handler->second(item.params)) return false;
    }
    // Whole milliseconds, written as a JSON integer.
    item.params.push_back(static_cast<int64_t>(ServerTimeMs()));
    // The text has to be made after the time is appended, since it is what travels and what goes
    // to file: ["Bob"] is written as ["Bob", 1700000000000].
    item.text = Wire::ItemText(item.method, item.params);
    // Local-first requests wait for a later batch, so they show no mask even when withMask is
    // true.
    if (item.sendAtOnce && withMask)
        PageController::ShowPopPage("MaskPage", Json{{"depth", 1000}, {"block", true}});
    // Copied out because the item is moved into the list before the hooks need these values.
    const bool save = item.saved, atOnce = item.sendAtOnce;
    const std::string text = item.text;
    stored->push_back(std::move(item));
    // The order matters: flush sends what is in the list, so the item must be there already, and
    // its text is saved before the batch leaves. An unset hook is skipped and the request stays in
    // the list.
    if (save && queue->save) queue->save(text);
    if (atOnce && queue->flush) queue->flush();
    return true;
}

void Client::Restore(const std::vector<std::string>& texts, bool front) {
    std::vector<StoredRequest> items;
    for (const auto& text : texts) {
        // Restored requests count as saved, without a mask and not sent at once. They are neither
        // saved again nor flushed from here.
        StoredRequest item{{}, Json::array(), false, false, true, text};
        // Text that can't be parsed keeps an empty method and no arguments, but the item stays in
        // the list with its text unchanged.
        if (auto parsed = Wire::ParseItem(text)) {
            item.method = parsed->method;
            item.params = parsed->params;
        }
        items.push_back(std::move(item));
    }
    auto& list = *stored;
    // The order of the texts is kept at either end: with c stored, restoring a and b gives a, b, c
    // at the front and c, a, b at the back.
    list.insert(front ? list.begin() : list.end(), std::make_move_iterator(items.begin()),
                std::make_move_iterator(items.end()));
}

bool Client::StoredWantMask() {
    // Request sets withMask on local-first items too, so sendAtOnce has to be tested as well.
    for (const auto& item : *stored)
        if (item.sendAtOnce && item.withMask) return true;
    return false;
}

std::vector<Client::StoredRequest> Client::TakeStoredRequests() {
    std::vector<StoredRequest> out;
    // Swapping with an empty vector hands over the items and clears the list in one step, so no
    // request can be taken twice.
    out.swap(*stored);
    return out;
}
