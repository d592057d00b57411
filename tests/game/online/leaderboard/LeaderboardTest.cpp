/*
 * Checks the leaderboard's two directions: requests going out, limited by a time window, and
 * replies coming in, which are parsed, sorted, cached and broadcast. The fixture listens to both
 * broadcasts and keeps what they deliver in `tops` and `friends`. Replies are injected by calling
 * the registered result methods, so no server is needed. Time moves only when a test runs frames,
 * which makes the request windows exact.
 */
#include <gtest/gtest.h>

#include "game/online/client/Client.h"
#include "game/online/dispatch/RPCModelServer.h"
#include "game/online/leaderboard/LeaderboardManager.h"
#include "tests/game/data/records/RecordsTestSupport.h"

namespace {

using engine::LogKind;
using List = LeaderboardManager::List;

// Builds a row as the server sends it, with the id as text. Rank and medal are Json, so a test can
// pass a number, a numeric text such as "3" or a word that cannot be read.
Json Row(int id, Json rank, Json medal = 10) {
    return Json{{"id", std::to_string(id)},
                {"UserAlias", "P" + std::to_string(id)},
                {"Exp", 5},
                {"Rank", rank},
                {"Medal", medal}};
}

std::vector<int> Ranks(const List& rows) {
    std::vector<int> out;
    for (const auto& r : rows) out.push_back(r.rank);
    return out;
}

std::vector<int> Ids(const List& rows) {
    std::vector<int> out;
    for (const auto& r : rows) out.push_back(r.id);
    return out;
}

class LeaderboardTest : public records_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        Client::Install();
        LeaderboardManager::Install();
        Messenger<List, List>::AddListener(LeaderboardManager::UpdateLeaderboardEvent,
                                           Callback<List, List>([this](const List& top, const List& near) {
                                               // Keeps both lists of one broadcast together, so
                                               // `tops.size()` is also the number of broadcasts.
                                               tops.push_back({top, near});
                                           }));
        Messenger<List>::AddListener(LeaderboardManager::UpdateLeaderboardFriendEvent,
                                     Callback<List>([this](const List& f) { friends.push_back(f); }));
    }
    int Requests(const std::string& method) {
        int n = 0;
        for (const auto& r : Client::StoredRequests()) n += r.method == method;
        return n;
    }
    // Real seconds in frames of 1/3 s.
    void Seconds(double s) {
        // 30 seconds become 90 frames; a fraction of a frame is cut off.
        for (int i = 0; i < static_cast<int>(s * 3); ++i) world_->Frame(1.0 / 3.0);
    }
    std::vector<std::pair<List, List>> tops;
    std::vector<List> friends;
};

// The window starts at -120, so the first request goes at once; within 60 s the cache is
// broadcast, after it the next request goes out.
TEST_F(LeaderboardTest, TopPlayersAreAskedOnceAMinuteAndTheCacheAnswersMeanwhile) {
    auto& m = LeaderboardManager::inst();
    m.GetTopPlayersLeaderboard();
    EXPECT_EQ(Requests("GetTopPlayersLeaderboard"), 1);
    // The request goes out at once, is not saved and puts no mask over the screen.
    EXPECT_TRUE(Client::StoredRequests().back().sendAtOnce);
    EXPECT_FALSE(Client::StoredRequests().back().saved);
    EXPECT_FALSE(Client::StoredRequests().back().withMask);
    EXPECT_TRUE(tops.empty());

    // The rows arrive in reverse order, so the ids 1, 2 expected below also show the sorting.
    RPCModelServer::Call("UpdateTopPlayersLeaderboardResult",
                         Json{{"TopPlayers", Json::array({Row(2, 2), Row(1, 1)})}});
    ASSERT_EQ(tops.size(), 1u);
    EXPECT_EQ(Ids(tops[0].first), (std::vector<int>{1, 2}));
    EXPECT_TRUE(tops[0].second.empty());  // no "RelatePlayers": an empty nearby list

    Seconds(30);
    m.GetTopPlayersLeaderboard();
    EXPECT_EQ(Requests("GetTopPlayersLeaderboard"), 1);
    ASSERT_EQ(tops.size(), 2u);
    EXPECT_EQ(Ids(tops[1].first), (std::vector<int>{1, 2}));

    // Together with the 30 seconds before, this makes 61, just past the window.
    Seconds(31);
    m.GetTopPlayersLeaderboard();
    EXPECT_EQ(Requests("GetTopPlayersLeaderboard"), 2);
    // Still two: once the window is over, the cache is not broadcast, and the new list comes only
    // with the next reply.
    EXPECT_EQ(tops.size(), 2u);
}

TEST_F(LeaderboardTest, FriendsAreAskedOnceAMinuteAndAnEmptyListStartsNoWindow) {
    auto& m = LeaderboardManager::inst();
    m.GetFriendsLeaderboard({});
    EXPECT_EQ(Requests("GetFriendsLeaderboard"), 0);
    // The empty call leaves the time untouched; otherwise the call right after it would fall
    // inside a window and send nothing.
    EXPECT_FLOAT_EQ(m.lastGetFriendsLeaderboardTime, -120);
    m.GetFriendsLeaderboard({"7", "9"});
    ASSERT_EQ(Requests("GetFriendsLeaderboard"), 1);
    const Json& params = Client::StoredRequests().back().params;
    // The ids travel as one array in the first parameter, not as separate parameters.
    EXPECT_EQ(params[0], Json::array({"7", "9"}));
    Seconds(10);
    m.GetFriendsLeaderboard({"7"});
    EXPECT_EQ(Requests("GetFriendsLeaderboard"), 1);
    EXPECT_TRUE(friends.empty());  // no cached broadcast for friends
}

// Numbers come as JSON numbers or as their texts; elements that are no object are skipped, and a
// row the game cannot read is skipped with an error.
TEST_F(LeaderboardTest, RowsParseFromNumbersOrTextsAndUnreadableRowsAreSkipped) {
    struct Case {
        const char* name;
        Json row;
        bool kept;
    };
    const Case cases[] = {
        {"numbers", Row(1, 4, 30), true},
        {"texts", Json{{"id", "2"}, {"UserAlias", "Two"}, {"Exp", "77"}, {"Rank", "5"}, {"Medal", "31"}},
         true},
        {"null", Json(), false},
        {"a number", Json(3), false},
        {"no Medal", Json{{"id", 3}, {"UserAlias", "x"}, {"Exp", 1}, {"Rank", 1}}, false},
        {"a word for a rank", Row(4, "first"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tops.clear();
        RPCModelServer::Call("UpdateTopPlayersLeaderboardResult", Json{{"TopPlayers", Json::array({c.row})}});
        // A reply whose only row is skipped is still broadcast, with an empty list.
        ASSERT_EQ(tops.size(), 1u);
        EXPECT_EQ(tops[0].first.size(), c.kept ? 1u : 0u);
    }
    Leaderboard row;
    // Parses the row of texts directly, to check the values as well as the fact that it is kept.
    ASSERT_TRUE(LeaderboardManager::ParseLeaderboardItemData(row, cases[1].row));
    EXPECT_EQ(row.id, 2);
    EXPECT_EQ(row.userAlias, "Two");
    EXPECT_EQ(row.exp, 77);
    EXPECT_EQ(row.rank, 5);
    EXPECT_EQ(row.medal, 31);
    // The message quotes the row's own JSON, so only the row without a Medal can match.
    EXPECT_EQ(Logged(LogKind::Error, "leaderboard row skipped: " + JsonText(cases[4].row)), 1);
}

TEST_F(LeaderboardTest, BothListsAreSortedByRank) {
    // The rank "3" is a text and must sort by its value, between 1 and 5. The nearby players are
    // sorted separately from the top list.
    RPCModelServer::Call("UpdateTopPlayersLeaderboardResult",
                         Json{{"TopPlayers", Json::array({Row(1, 9), Row(2, "3"), Row(3, 5), Row(4, 1)})},
                              {"RelatePlayers", Json::array({Row(5, 41), Row(6, 40), Row(7, 42)})}});
    ASSERT_EQ(tops.size(), 1u);
    EXPECT_EQ(Ranks(tops[0].first), (std::vector<int>{1, 3, 5, 9}));
    EXPECT_EQ(Ranks(tops[0].second), (std::vector<int>{40, 41, 42}));
    // The cache holds the sorted order too, so a later answer from it needs no new sort.
    EXPECT_EQ(Ranks(LeaderboardManager::inst().cachedRelatePlayers), (std::vector<int>{40, 41, 42}));
}

TEST_F(LeaderboardTest, FriendsAreRenumberedByTheirPlaceAmongFriends) {
    // Ranks 12, 3 and 40 sort to 3, 12 and 40 and are then overwritten with 1, 2 and 3, so the
    // rank sent by the server is lost for friends.
    RPCModelServer::Call("UpdateFriendsLeaderboardResult",
                         Json{{"FriendPlayers", Json::array({Row(12, 12), Row(3, 3), Row(40, 40)})}});
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(Ids(friends[0]), (std::vector<int>{3, 12, 40}));
    EXPECT_EQ(Ranks(friends[0]), (std::vector<int>{1, 2, 3}));
    // The next reply replaces the list rather than adding to it.
    RPCModelServer::Call("UpdateFriendsLeaderboardResult",
                         Json{{"FriendPlayers", Json::array({Row(8, 70)})}});
    EXPECT_EQ(Ids(LeaderboardManager::inst().friendPlayers), (std::vector<int>{8}));
}

TEST_F(LeaderboardTest, RepliesWithoutTheirListOrNoObjectChangeNothing) {
    // Fills the cache with one row, so the check at the end can tell "unchanged" from "empty".
    RPCModelServer::Call("UpdateTopPlayersLeaderboardResult", Json{{"TopPlayers", Json::array({Row(1, 1)})}});
    tops.clear();
    // The nearby list alone is not enough: without TopPlayers the reply is ignored.
    RPCModelServer::Call("UpdateTopPlayersLeaderboardResult", Json{{"RelatePlayers", Json::array()}});
    RPCModelServer::Call("UpdateFriendsLeaderboardResult", Json{{"Other", 1}});
    RPCModelServer::Call("UpdateTopPlayersLeaderboardResult", Json::array());
    RPCModelServer::Call("UpdateFriendsLeaderboardResult", Json("x"));
    EXPECT_TRUE(tops.empty());
    EXPECT_TRUE(friends.empty());
    EXPECT_EQ(LeaderboardManager::inst().cachedTopPlayers.size(), 1u);
    // Only the array and the string are logged; an object that lacks its list is passed over
    // without this error.
    EXPECT_EQ(Logged(LogKind::Error, "params not correct"), 2);
}

}  // namespace
