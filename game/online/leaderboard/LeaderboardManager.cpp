/*
 * Requests leaderboards, caches the replies and broadcasts them to listeners. Install must run
 * first, since it ties the two reply names to the update methods. A reply passes through
 * ObjectOrLog to its update method, and ParseList turns its arrays into sorted rows before the
 * event goes out. The request methods share no timer: top players and friends are throttled
 * separately.
 */
#include "game/online/leaderboard/LeaderboardManager.h"

#include "engine/time/Time.h"
#include "game/core/base/MyDebug.h"
#include "game/core/base/NumberParse.h"
#include "game/core/json/KVUtils.h"
#include "game/online/client/Client.h"
#include "game/online/dispatch/RPCModelServer.h"

namespace {

// The number is parsed from the value's text. On failure out keeps its old value.
bool IntOf(const Json& dict, const char* key, int& out) {
    auto it = dict.find(key);
    if (it == dict.end()) return false;
    const auto parsed = KV::NumberParse::Int32(KV::Utils::TextOf(*it));
    if (!parsed.ok()) return false;
    out = parsed.value;
    return true;
}

// The instance is fetched when a reply arrives, not when the handler is registered.
void ObjectOrLog(const Json& obj, void (LeaderboardManager::*update)(const Json&)) {
    if (!obj.is_object()) {
        MyDebug::Debug::LogError("params not correct");
        return;
    }
    (LeaderboardManager::inst().*update)(obj);
}

}  // namespace

void LeaderboardManager::Install() {
    RPCModelServer::Register("UpdateTopPlayersLeaderboardResult", [](const Json& obj) {
        ObjectOrLog(obj, &LeaderboardManager::UpdateLeaderboard);
    });
    RPCModelServer::Register("UpdateFriendsLeaderboardResult", [](const Json& obj) {
        ObjectOrLog(obj, &LeaderboardManager::UpdateLeaderboardFriend);
    });
}

void LeaderboardManager::GetTopPlayersLeaderboard() {
    const float now = engine::Time::realtimeSinceStartup();
    // The start value of -120 lets a first request through at time 0, as 0 > -120 + 60. The time
    // is taken at sending, so a call made before the reply arrives broadcasts the cache as it
    // stands, possibly empty.
    if (now > lastGetTopPlayersLeaderboardTime + getTopPlayersLeaderboardInterval) {
        lastGetTopPlayersLeaderboardTime = now;
        Client::RequestWithoutMask("GetTopPlayersLeaderboard", Json::array());
        return;
    }
    Messenger<List, List>::Broadcast(UpdateLeaderboardEvent, cachedTopPlayers, cachedRelatePlayers);
}

void LeaderboardManager::GetFriendsLeaderboard(const std::vector<std::string>& ids) {
    if (ids.empty()) return;
    const float now = engine::Time::realtimeSinceStartup();
    // Inside the window the call ends without an event, even for other ids; unlike the top lists,
    // the cached friends are not sent again.
    if (now <= lastGetFriendsLeaderboardTime + getFriendsLeaderboardInterval) return;
    lastGetFriendsLeaderboardTime = now;
    Json list = Json::array();
    for (const auto& id : ids) list.push_back(id);
    // The request has one argument, which is itself the array of ids.
    Client::RequestWithoutMask("GetFriendsLeaderboard", Json::array({list}));
}

bool LeaderboardManager::ParseLeaderboardItemData(Leaderboard& item, const Json& dict) {
    auto alias = dict.find("UserAlias");
    // Fields are filled one by one, so a row without "Exp" already has its id and medal set when
    // this returns false. Callers must drop such a row, as ParseList does.
    if (!IntOf(dict, "id", item.id) || !IntOf(dict, "Medal", item.medal) || !IntOf(dict, "Exp", item.exp) ||
        !IntOf(dict, "Rank", item.rank) || alias == dict.end()) {
        MyDebug::Debug::LogError("leaderboard row skipped: " + JsonText(dict));
        return false;
    }
    item.userAlias = KV::Utils::TextOf(*alias);
    return true;
}

LeaderboardManager::List LeaderboardManager::ParseList(const Json& array) {
    List rows;
    if (!array.is_array()) {
        MyDebug::Debug::LogError("leaderboard list is no array");
        return rows;
    }
    for (const Json& element : array) {
        if (!element.is_object()) continue;
        Leaderboard row;
        if (ParseLeaderboardItemData(row, element)) rows.push_back(std::move(row));
    }
    // CompareMedal compares the ranks, not the medals, so the rows are ordered by the rank that
    // was sent.
    KV::Utils::QuikSort(rows, &LeaderboardManager::CompareMedal);
    return rows;
}

void LeaderboardManager::UpdateLeaderboard(const Json& dict) {
    // The const lookup below needs an existing key. Without "TopPlayers" the cache stays as it is
    // and no event goes out.
    if (!dict.contains("TopPlayers")) return;
    cachedTopPlayers = ParseList(dict["TopPlayers"]);
    // A reply without "RelatePlayers" empties that list, so the two cached lists come from the
    // same reply.
    cachedRelatePlayers = dict.contains("RelatePlayers") ? ParseList(dict["RelatePlayers"]) : List{};
    Messenger<List, List>::Broadcast(UpdateLeaderboardEvent, cachedTopPlayers, cachedRelatePlayers);
}

void LeaderboardManager::UpdateLeaderboardFriend(const Json& dict) {
    if (!dict.contains("FriendPlayers")) return;
    friendPlayers.clear();
    friendPlayers = ParseList(dict["FriendPlayers"]);
    // A friend's rank is the place among the friends, whatever the server sent.
    for (size_t i = 0; i < friendPlayers.size(); ++i) friendPlayers[i].rank = static_cast<int>(i) + 1;
    Messenger<List>::Broadcast(UpdateLeaderboardFriendEvent, friendPlayers);
}
