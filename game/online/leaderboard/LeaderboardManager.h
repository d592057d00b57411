#pragma once
#include <string>
#include <vector>

#include "game/core/base/Json.h"
#include "game/core/events/Messenger.h"
#include "game/core/singletons/Singleton.h"

// One row of a leaderboard.
struct Leaderboard {
    int id = 0;
    std::string userAlias;
    int exp = 0;
    int rank = 0;
    int medal = 0;
};

// The last leaderboards the server sent, handed to the rank page through two events. Requests go
// out at most once a minute of real time; within that window the top lists are re-sent from the
// cache instead.
class LeaderboardManager : public Singleton<LeaderboardManager> {
public:
    using List = std::vector<Leaderboard>;
    static inline const EventName<List, List> UpdateLeaderboardEvent{"UpdateLeaderboard"};
    static inline const EventName<List> UpdateLeaderboardFriendEvent{"UpdateLeaderboardFriend"};

    // Registers the two reply handlers.
    static void Install();

    void GetTopPlayersLeaderboard();
    void GetFriendsLeaderboard(const std::vector<std::string>& ids);
    void UpdateLeaderboard(const Json& dict);
    void UpdateLeaderboardFriend(const Json& dict);
    // False, with an error logged, when a key is missing or a number does not parse.
    static bool ParseLeaderboardItemData(Leaderboard& item, const Json& dict);
    static bool CompareMedal(const Leaderboard& l1, const Leaderboard& l2) { return l1.rank > l2.rank; }

    List cachedTopPlayers;
    List cachedRelatePlayers;
    List friendPlayers;
    float lastGetTopPlayersLeaderboardTime = -120;
    float lastGetFriendsLeaderboardTime = -120;
    float getTopPlayersLeaderboardInterval = 60;
    float getFriendsLeaderboardInterval = 60;

private:
    friend class Singleton<LeaderboardManager>;
    LeaderboardManager() = default;
    static List ParseList(const Json& array);
};
