// Purchases and leaderboards of the game against the real server on loopback: the pay provider,
// the gold asked for after the pay callback, runs that end midway, and a board of 60 players.
#include <gtest/gtest.h>

#include "game/core/events/Messenger.h"
#include "game/data/records/UserProfile.h"
#include "game/data/texts/LanguageManager.h"
#include "game/online/dispatch/RPCModelServer.h"
#include "game/online/iap/IAPManager.h"
#include "game/online/iap/IAPProduct.h"
#include "game/online/leaderboard/LeaderboardManager.h"
#include "tests/game/online/support/OnlineTestSupport.h"
#include "tests/tools/server/ServerTestSupport.h"

namespace {

// Drives the game's own purchase and leaderboard managers against a running GameServer and
// compares what the game holds with what the server stored. The same product table goes to both
// sides, so their product ids agree. The fixture can end a run of the game and launch another
// while the server and its store live on, which is how the interrupted purchases are played.
// Purchase states reach the tests through a Messenger listener, confirmations through the dialogs
// shown, and the server's gold straight from its store.
const char* kIapData = R"({"Default": {
    "gold_1": {"type": "Disposable", "productId": "g.1", "price": "6", "price_GA": "0.99", "price_CN": "6",
               "tag": "Gold1", "gold": 600, "exGold": 0}}})";

class StoreRoundTrip : public online_test::OnlineTest {
protected:
    void SetUp() override {
        Launch();
        std::ofstream(serverDir.path() / "iapData.json") << kIapData;
        server = std::make_unique<skserver::GameServer>(server_test::Options(serverDir));
        server->Start();
        UseServer(server->Url());
    }
    // The game ends first, while the server it talks to is still there.
    void TearDown() override {
        OnlineTest::TearDown();
        server.reset();
    }
    // A run of the game: its World, its tables and its purchase front.
    void Launch() {
        // The base SetUp comes first because world_ is used right after it. The tables are
        // packaged before the products are reloaded from them.
        OnlineTest::SetUp();
        world_->CreateObject("LanguageManager")
            ->AddComponent<LanguageManager>()
            ->Language(SupportedLanguage::English);
        tables_test::Tables tables = records_test::kTables;
        tables.emplace_back("iapData", kIapData);
        Package(tables);
        IAPProductManager::ManualReload();
        IAPManager::Install();
        LeaderboardManager::Install();
        Messenger<IAPPurchaseState>::AddListener(
            IAPManager::MSG_IAPPurchaseState,
            Callback<IAPPurchaseState>([this](IAPPurchaseState s) { states.push_back(s); }));
        states.clear();
    }
    // The process ends where it stands and starts again over the same device folder.
    void Relaunch() {
        // Named with its class on purpose: the fixture's own TearDown would also drop the server,
        // whose store has to outlast the run.
        OnlineTest::TearDown();
        Launch();
        UseServer(server->Url());
        // Later in time: the same request at the same moment would be a resend.
        clock->ResetServerTime(1700000000000.0 + 3600000.0 * ++launches);
    }
    void SignIn() {
        Client::RequestWithoutMask("LoginWithChannel", Json::array({"", "English", "3600"}));
        ASSERT_TRUE(BatchEnds());
    }
    // The server's side of the balance, read from its store without a request; it needs u1 to have
    // signed in.
    int ServerGold() { return server->store().Find("u1")->profile["Gold"].get<int>(); }
    int Confirmations() {
        int n = 0;
        for (const auto& d : *DialogFront::shown) n += d.title == "BUY_SUCCESS";
        return n;
    }
    // Looks through the whole history, not just the latest state, so a state that follows
    // PurchaseEnd within the same frames does no harm.
    bool Ended() {
        return std::find(states.begin(), states.end(), IAPPurchaseState::PurchaseEnd) != states.end();
    }

    test_support::TempDir serverDir;
    std::unique_ptr<skserver::GameServer> server;
    std::vector<IAPPurchaseState> states;
    // Moves the clock one hour per relaunch: the first run after a restart begins at
    // 1700003600000, the second at 1700007200000.
    int launches = 0;
};

// The cases share one server and one player, so the balance climbs by 600 in each: 1600, 2200,
// 2800. A purchase credited twice or lost would upset the cases after it too.
TEST_F(StoreRoundTrip, BoughtGoldIsCreditedOnceHoweverTheRunEnds) {
    enum class End { Normally, BeforeGetGold, ReplyLost };
    struct Case {
        const char* name;
        End end;
        // Counts what the sign-in of the new run confirms. With the reply lost it is 0, since the
        // server had credited the gold already and nothing is pending; the new balance comes with
        // the profile. The first case does not relaunch and leaves this unread.
        int confirmationsAfterRelaunch;
    };
    const Case cases[] = {
        {"the run goes on", End::Normally, 0},
        {"killed between pay and GetGold", End::BeforeGetGold, 1},  // the sign-in credits it
        {"killed with the reply of GetGold lost", End::ReplyLost, 0},
    };
    int gold = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogFront::shown->clear();
        // The first case ends without a relaunch, so its PurchaseEnd would still be here and Ended
        // would hold before the next purchase began.
        states.clear();
        SignIn();
        ASSERT_EQ(UserProfile::inst().Gold(), gold);
        IAPManager::inst().PurchaseProduct("g.1", 1);
        ASSERT_TRUE(FramesUntil([this] { return Ended(); }));
        EXPECT_EQ(ServerGold(), gold);  // paid, pending until the game asks
        // Raised ahead of the branches because the three endings must all come to the same credit.
        gold += 600;
        if (c.end == End::Normally) {
            ASSERT_TRUE(FramesUntil([this] { return Confirmations() == 1; }));
            EXPECT_EQ(UserProfile::inst().Gold(), gold);
        } else {
            if (c.end == End::ReplyLost) {
                // Garbage spoils the answer after the work is done: the game shows a dialog while
                // the store already holds the new gold.
                server->faults().Push({skserver::Fault::Kind::Garbage, 0, ""});
                ASSERT_TRUE(FramesUntil([] { return !DialogFront::shown->empty(); }));
                EXPECT_EQ(DialogFront::shown->front().message, "1555");
                EXPECT_EQ(ServerGold(), gold);
            }
            Relaunch();
            SignIn();
            EXPECT_EQ(Confirmations(), c.confirmationsAfterRelaunch);
        }
        EXPECT_EQ(UserProfile::inst().Gold(), gold);
        EXPECT_EQ(ServerGold(), gold);
        // Asking again credits nothing more.
        Client::RequestWithoutMask("GetGold", Json::array());
        ASSERT_TRUE(BatchEnds());
        EXPECT_EQ(ServerGold(), gold);
        EXPECT_EQ(UserProfile::inst().Gold(), gold);
    }
}

TEST_F(StoreRoundTrip, ALeaderboardOfSixtyPlayersWithFriends) {
    // These players go through Handle without a socket and before the game signs in, so they take
    // ids 1 to 60 and the game's player gets 61.
    for (int i = 1; i <= 60; ++i) {
        const Json result = {{"gameMode", "Online"}, {"rst", "1"}, {"medal", std::to_string(10 * i)}};
        server->Handle(Wire::FormBody(server_test::Form(
            {server_test::Login(), server_test::ResultPost(result)}, "user" + std::to_string(i))));
    }
    SignIn();  // the 61st player, no medals yet
    ASSERT_EQ(UserProfile::inst().id(), 61);
    std::vector<std::pair<LeaderboardManager::List, LeaderboardManager::List>> tops;
    std::vector<LeaderboardManager::List> friends;
    using List = LeaderboardManager::List;
    // The listeners are in place before the requests, so the counts of events below start from
    // nothing.
    Messenger<List, List>::AddListener(LeaderboardManager::UpdateLeaderboardEvent,
                                       Callback<List, List>([&](const List& t, const List& n) {
                                           tops.push_back({t, n});
                                       }));
    Messenger<List>::AddListener(LeaderboardManager::UpdateLeaderboardFriendEvent,
                                 Callback<List>([&](const List& f) { friends.push_back(f); }));
    auto& boards = LeaderboardManager::inst();
    boards.GetTopPlayersLeaderboard();
    boards.GetFriendsLeaderboard({"12", "3", "40"});
    ASSERT_TRUE(BatchEnds());
    // The end of the batch is not taken as proof that both lists have arrived; frames run until
    // each listener has been called.
    ASSERT_TRUE(FramesUntil([&] { return !tops.empty() && !friends.empty(); }));
    ASSERT_EQ(tops[0].first.size(), 50u);
    EXPECT_EQ(tops[0].first.front().id, 60);
    EXPECT_EQ(tops[0].first.front().rank, 1);
    EXPECT_EQ(tops[0].first.back().rank, 50);
    std::vector<int> near;
    for (const auto& r : tops[0].second) near.push_back(r.rank);
    // The player is last on the board, so the five places above it and its own remain.
    EXPECT_EQ(near, (std::vector<int>{56, 57, 58, 59, 60, 61}));
    EXPECT_EQ(tops[0].second.back().userAlias, "Player61");
    std::vector<std::pair<int, int>> places;
    for (const auto& r : friends[0]) places.emplace_back(r.id, r.rank);
    // The game numbers the friends among themselves: id 40, 21st on the server's board, is 1 here,
    // and the player without medals comes 4th.
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{40, 1}, {12, 2}, {3, 3}, {61, 4}}));
    // Within the minute the page's next opening is answered from the cache.
    boards.GetTopPlayersLeaderboard();
    // No frame runs between the call and this check, so the second event was raised within the
    // call itself, and no request is left running.
    EXPECT_EQ(tops.size(), 2u);
    EXPECT_FALSE(ServerHelper::Running());
}

}  // namespace
