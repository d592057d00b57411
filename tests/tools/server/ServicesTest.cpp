// The server's leaderboards and its purchase flow with the stand-in pay provider, through the
// form front and the provider's own path.
#include <gtest/gtest.h>
#include <httplib.h>

#include "tests/tools/server/ServerTestSupport.h"
#include "tools/server/lib/Leaderboards.h"

namespace {

using namespace server_test;
using skserver::GameServer;

// Runs small batches against a GameServer in the same process and checks replies, ranks and stored
// gold. Serve wraps the items in a form, hands it to Handle and opens the reply list; ParamsOf
// then picks the answers of one method and Column the values of one key. The board tests fill the
// store through sign-ins and posted results, or through seeding. The purchase tests share a
// fixture: Pay leaves a purchase pending in the store, and a later GetGold or sign-in credits it.
// The same request at the same time counts as a resend, so a second effect needs another time.
Json Serve(GameServer& server, const std::vector<std::string>& items, const std::string& user = "u1") {
    const GameServer::Answer a = server.Handle(Wire::FormBody(Form(items, user)));
    EXPECT_EQ(a.status, 200);
    return ReplyList(a.body);
}

// Keeps the order of the list and returns an empty vector when the method is not in it, so the
// same call can show a credit or its absence. Callers that index the result assert its size first.
std::vector<Json> ParamsOf(const Json& list, const std::string& method) {
    std::vector<Json> out;
    for (const Json& item : list)
        if (item.value("method", "") == method) out.push_back(item["params"]);
    return out;
}

// The order of the rows is kept, so comparing a column checks the sorting as well as the values. A
// value stored as text would throw.
std::vector<int64_t> Column(const Json& rows, const char* key) {
    std::vector<int64_t> out;
    for (const Json& r : rows) out.push_back(r[key].get<int64_t>());
    return out;
}

std::string Player(int i) {
    return "user" + std::to_string(i);
}

// 60 players whose medals are 10 times their number: player 60 leads.
void SixtyPlayers(GameServer& server) {
    // Ids follow the order of the first sign-ins, so this ascending loop makes number, id and
    // medals agree: player 20 gets id 20 and 200 medals, and its rank is 61 - 20 = 41. The exact
    // places expected in the tests rest on that order.
    for (int i = 1; i <= 60; ++i) {
        const Json result = {{"gameMode", "Online"}, {"rst", "1"}, {"medal", std::to_string(10 * i)}};
        Serve(server, {Login(), ResultPost(result)}, Player(i));
    }
}

TEST(ServerLeaderboards, SixtyPlayersRankByMedalsWithTheTopFiftyAndTheNearbyPlaces) {
    test_support::TempDir dir;
    GameServer server(Options(dir));
    SixtyPlayers(server);
    // Player 20 (id 20) stands 41st.
    const auto replies =
        ParamsOf(Serve(server, {Item("GetTopPlayersLeaderboard", Json::array())}, Player(20)),
                 "UpdateTopPlayersLeaderboardResult");
    ASSERT_EQ(replies.size(), 1u);
    const Json& top = replies[0]["TopPlayers"];
    ASSERT_EQ(top.size(), 50u);
    EXPECT_EQ(top[0]["id"], 60);
    EXPECT_EQ(top[0]["Medal"], 600);
    EXPECT_EQ(top[0]["Rank"], 1);
    // The list is cut at 50 of the 60 players: rank 50 belongs to id 61 - 50 = 11.
    EXPECT_EQ(top[49]["id"], 11);
    EXPECT_EQ(top[49]["Rank"], 50);
    EXPECT_EQ(top[0]["UserAlias"], "Player60");
    // Five places on either side of the asker's 41st, with the asker's own row in the middle.
    EXPECT_EQ(Column(replies[0]["RelatePlayers"], "Rank"),
              (std::vector<int64_t>{36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46}));
    EXPECT_EQ(Column(replies[0]["RelatePlayers"], "id"),
              (std::vector<int64_t>{25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15}));
}

// Seeded rivals stand above a new player with no medals, who comes last among the nearby places; a
// second seeding rewrites the same rivals.
TEST(ServerLeaderboards, SeededRivalsRankAboveANewPlayer) {
    test_support::TempDir dir;
    GameServer server(Options(dir));
    Serve(server, {Login()});
    // Were the second pass to add rivals instead of rewriting them, the new player would drop
    // below 61st and the ranks checked at the end would shift.
    for (int pass = 0; pass < 2; ++pass)
        server.store().Transaction([](sqlite3* db) { skserver::Leaderboards::Seed(db, 60); });
    const auto replies = ParamsOf(Serve(server, {Item("GetTopPlayersLeaderboard", Json::array(), 2000)}),
                                  "UpdateTopPlayersLeaderboardResult");
    ASSERT_EQ(replies.size(), 1u);
    const Json& top = replies[0]["TopPlayers"];
    ASSERT_EQ(top.size(), 50u);
    EXPECT_EQ(top[0]["id"], skserver::Leaderboards::kSeedId + 60);
    EXPECT_EQ(top[0]["UserAlias"], "Rival60");
    EXPECT_EQ(top[0]["Medal"], 600);
    EXPECT_EQ(top[0]["Exp"], 6000);
    // The window of five places either way ends with the board: the player is 61st and last, so it
    // runs from 56 to 61 with nobody below.
    EXPECT_EQ(Column(replies[0]["RelatePlayers"], "Rank"), (std::vector<int64_t>{56, 57, 58, 59, 60, 61}));
    EXPECT_EQ(replies[0]["RelatePlayers"][5]["id"], 1);
}

// The friends come with their places on the whole board; the asker is among them, and an id that
// is no player is left out.
TEST(ServerLeaderboards, FriendsComeWithTheirRanksAndTheAsker) {
    test_support::TempDir dir;
    GameServer server(Options(dir));
    SixtyPlayers(server);
    // 999 is a number without a player and x is no number; both drop out without failing the
    // request. The asker, id 1, is not named here and still comes back.
    const Json ask = Item("GetFriendsLeaderboard", Json::array({Json::array({"12", "3", "40", "999", "x"})}));
    const auto replies = ParamsOf(Serve(server, {ask}, Player(1)), "UpdateFriendsLeaderboardResult");
    ASSERT_EQ(replies.size(), 1u);
    const Json& rows = replies[0]["FriendPlayers"];
    EXPECT_EQ(Column(rows, "id"), (std::vector<int64_t>{40, 12, 3, 1}));
    // These are places on the whole board, not among the friends: id 40 stands 61 - 40 = 21st.
    EXPECT_EQ(Column(rows, "Rank"), (std::vector<int64_t>{21, 49, 58, 60}));
}

// A renamed player shows under the new alias at the next look.
TEST(ServerLeaderboards, TheBoardFollowsTheProfile) {
    test_support::TempDir dir;
    GameServer server(Options(dir));
    Serve(server, {Login(), Item("NewChangeAlias", Json::array({"Ace", 0}))});
    const auto replies = ParamsOf(Serve(server, {Item("GetTopPlayersLeaderboard", Json::array(), 2000)}),
                                  "UpdateTopPlayersLeaderboardResult");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]["TopPlayers"][0]["UserAlias"], "Ace");
}

// One server with a price table and one signed-in player, u1, whose id 1 is the default role in
// Pay.
class ServerPurchases : public ::testing::Test {
protected:
    void SetUp() override {
        // Written before the server over this folder is built. Options writes its own tables there
        // but not this one, so the file outlasts a second call of Options when a test restarts the
        // server.
        std::ofstream(dir.path() / "iapData.json") << R"({
            "Default": {"gold_1": {"type": "Disposable", "productId": "g.1", "gold": 600, "exGold": 60},
                        "gold_2": {"type": "Disposable", "productId": "g.2", "gold": 100, "exGold": 50, "tag": "G2"},
                        "pack_1": {"type": "FixedPack", "productId": "p.1", "gold": "100", "units": "T4,M5"}},
            "000255": {"gold_9": {"type": "Disposable", "productId": "g.9", "gold": 5}}})";
        server = std::make_unique<GameServer>(Options(dir));
        Serve(*server, {Login()});
    }
    // Calls the provider's handler directly, without HTTP. An accepted purchase answers code=0
    // with the receipt as msg, a refused one code=1 with the reason.
    std::string Pay(const std::string& product, const std::string& role = "1") {
        return server->purchases().Pay(server->store(), {{"Product_Id", product}, {"Role_Id", role}});
    }
    // Reads the stored profile and not a reply, so it shows what was saved. The player must exist,
    // which the sign-in in SetUp sees to.
    int64_t Gold() { return server->store().Find("u1")->profile["Gold"].get<int64_t>(); }

    // Declared before the server and so destroyed after it: the folder outlives the database in
    // it.
    test_support::TempDir dir;
    std::unique_ptr<GameServer> server;
};

TEST_F(ServerPurchases, APaidPurchaseIsPendingUntilGetGoldThenCreditedOnce) {
    const std::string answer = Pay("g.1");
    ASSERT_EQ(answer.rfind("code=0&msg=", 0), 0u) << answer;
    // The receipt begins after the 11 characters of "code=0&msg=", and the credit must name the
    // same one.
    const std::string receipt = answer.substr(11);
    EXPECT_EQ(Gold(), 1000);
    const std::string ask = Item("GetGold", Json::array(), 5000);
    const Json list = Serve(*server, {ask});
    const auto verified = ParamsOf(list, "VerificationSuccess");
    ASSERT_EQ(verified.size(), 1u);
    EXPECT_EQ(verified[0]["ProductId"], "g.1");
    EXPECT_EQ(verified[0]["ReceiptId"], receipt);
    EXPECT_EQ(verified[0]["Test"], "True");
    // 1000 at the start, plus 600 gold and 60 bonus.
    EXPECT_EQ(verified[0]["Gold"], 1660);
    EXPECT_EQ(UpdateOf(list)["Gold"], 1660);
    EXPECT_EQ(Gold(), 1660);
    // The same request again, and a new one: nothing is pending any more.
    EXPECT_TRUE(ParamsOf(Serve(*server, {ask}), "VerificationSuccess").empty());
    EXPECT_TRUE(
        ParamsOf(Serve(*server, {Item("GetGold", Json::array(), 6000)}), "VerificationSuccess").empty());
    EXPECT_EQ(Gold(), 1660);
}

TEST_F(ServerPurchases, APackUnlocksItsUnitsAndEverySectionsProductsAreKnown) {
    ASSERT_EQ(Pay("p.1").rfind("code=0", 0), 0u);
    ASSERT_EQ(Pay("g.9").rfind("code=0", 0), 0u);
    const auto verified = ParamsOf(Serve(*server, {Item("GetGold", Json::array())}), "VerificationSuccess");
    ASSERT_EQ(verified.size(), 2u);
    EXPECT_EQ(verified[0]["ProductId"], "p.1");
    EXPECT_EQ(Record(verified[0], "PurchasedUnits"), Json::array({"T4", "M5"}));
    // The balance runs on from credit to credit: 1000 + 100 for the pack is 1100, and 5 for g.9
    // makes 1105. The pack's gold is text in the table and still counts as a number.
    EXPECT_EQ(verified[1]["Gold"], 1105);
}

// The bonus comes with the first purchase under a tag only; the record counts every purchase.
TEST_F(ServerPurchases, AProductsBonusComesWithItsFirstPurchaseAndTheTagIsRecorded) {
    ASSERT_EQ(Pay("g.2").rfind("code=0", 0), 0u);
    ASSERT_EQ(Pay("g.2").rfind("code=0", 0), 0u);
    const auto verified = ParamsOf(Serve(*server, {Item("GetGold", Json::array())}), "VerificationSuccess");
    ASSERT_EQ(verified.size(), 2u);
    // 1000 + 100 + 50 bonus; the second purchase adds a bare 100 and ends at 1250.
    EXPECT_EQ(verified[0]["Gold"], 1150);
    EXPECT_EQ(Record(verified[0], "FixedPackData"), (Json{{"G2", 1}}));
    EXPECT_EQ(verified[1]["Gold"], 1250);
    EXPECT_EQ(Record(verified[1], "FixedPackData"), (Json{{"G2", 2}}));
}

TEST_F(ServerPurchases, ThePayProviderRefusesUnknownProductsAndPlayers) {
    EXPECT_EQ(Pay("g.404"), "code=1&msg=no such product");
    EXPECT_EQ(Pay("g.1", "77"), "code=1&msg=no such player");
    EXPECT_EQ(Pay("g.1", "one"), "code=1&msg=no such player");
    EXPECT_TRUE(ParamsOf(Serve(*server, {Item("GetGold", Json::array())}), "VerificationSuccess").empty());
}

// A run that paid and ended before it asked for the gold finds it at its next sign-in.
TEST_F(ServerPurchases, ASignInCreditsWhatAnEarlierRunPaidFor) {
    server->Start();
    // The port is what follows the last colon of the address.
    httplib::Client http("127.0.0.1", std::stoi(server->PayUrl().substr(server->PayUrl().rfind(':') + 1)));
    const auto res = http.Post("/pay", "Product_Id=g.1&Role_Id=1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body.rfind("code=0&msg=", 0), 0u);
    // The old server must be gone before the new one opens the same database; a plain assignment
    // would build the new one first.
    server.reset();
    server = std::make_unique<GameServer>(Options(dir));
    // Another time than the sign-in of SetUp, which would otherwise make this one a resend.
    const Json list = Serve(*server, {Login(7000)});
    ASSERT_EQ(ParamsOf(list, "VerificationSuccess").size(), 1u);
    EXPECT_EQ(UpdateOf(list)["Gold"], 1660);
}

}  // namespace
