// Real libcurl posts (engine/net) to the server listening on loopback.
#include <gtest/gtest.h>

#include "engine/net/Http.h"
#include "tests/tools/server/ServerTestSupport.h"

namespace {

using namespace server_test;
using skserver::GameServer;

// Posts request forms through the engine's HTTP layer to a GameServer and opens the replies
// directly, below the game's request queue. Listen starts a server and remembers its cipher; Post
// and List seal and open with that same cipher, so Listen comes before either. All posts go out as
// u1. Resetting the server and listening again keeps the database, which plays a restart; deleting
// server.db in between gives a new one.
class RoundTrip : public ::testing::Test {
protected:
    // The HTTP layer is static and shared between tests, so each test leaves it shut down.
    void TearDown() override { engine::Http::Shutdown(); }

    // A test that listens twice resets server first: the new GameServer is constructed before the
    // assignment would destroy the old one, and both would then be on the same database.
    void Listen(Wire::Cipher cipher = {}) {
        cipher_ = cipher;
        server = std::make_unique<GameServer>(Options(dir, cipher));
        server->Start();
    }
    // Returns the request whether it succeeded or not, so the fault cases can look at the failure
    // themselves.
    std::shared_ptr<engine::HttpRequest> Post(const std::vector<std::string>& items, double timeout = 10) {
        auto request =
            engine::Http::Post(server->Url(), Wire::FormFields(Form(items, "u1", cipher_)), timeout);
        // The limit is above the default timeout of 10, so a stuck transfer ends by its own
        // timeout first.
        EXPECT_TRUE(engine::Http::WaitAll(20));
        return request;
    }
    Json List(const std::shared_ptr<engine::HttpRequest>& r) {
        // EXPECT rather than ASSERT, because gtest's fatal checks cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(r->Succeeded()) << r->Error();
        return ReplyList(r->Text(), cipher_);
    }

    test_support::TempDir dir;
    std::unique_ptr<GameServer> server;
    Wire::Cipher cipher_;
};

TEST_F(RoundTrip, SignInAnswersUpdateProfile) {
    for (const Wire::Cipher& cipher : {Wire::Cipher{}, Wire::Cipher{true, "secret-8"}}) {
        SCOPED_TRACE(cipher.encrypt ? "encrypted" : "plain");
        Listen(cipher);
        const Json list = List(Post({Login()}));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]["method"], "UpdateProfile");
        const Json update = list[0]["params"];
        EXPECT_EQ(update["id"], 1);
        EXPECT_TRUE(update["ServerTime"].is_number_integer());
        EXPECT_EQ(update["IAPEnable"], true);
        EXPECT_EQ(update["Zoom"], 3600);
        server.reset();
        // Removed only after the server has let go of it, so the second cipher starts with an
        // empty database too.
        std::filesystem::remove(dir / "server.db");
    }
}

// The client keeps a saved request until its batch is answered; a server that went down in
// between gets it again and applies it once.
TEST_F(RoundTrip, ASavedRequestResentAfterARestartIsAppliedOnce) {
    Listen();
    // Built once and posted twice unchanged, as a saved request would be.
    const std::string buy = Item("PurchaseProps", Json::array({"P1"}), 4242);
    EXPECT_EQ(Record(UpdateOf(List(Post({buy}))), "PurchasedProps"), Json({{"P1", 5}}));
    server.reset();
    Listen();
    // The sign-in travels along because its answer carries the whole profile, so the pack count
    // comes back even though the repeat changes nothing.
    const Json update = UpdateOf(List(Post({buy, Login()})));
    EXPECT_EQ(Record(update, "PurchasedProps"), Json({{"P1", 5}}));
    // The purchase and the sign-in make 2; a repeat applied again would make 3.
    EXPECT_EQ(server->store().AppliedCount("u1"), 2);
}

// Each fault of the script as the client sees it: the transport errors it retries, the replies
// it cannot open, and the server error it dispatches; a retry after each applies the batch once.
TEST_F(RoundTrip, EachFaultEndsAsTheClientExpects) {
    struct Case {
        const char* script;
        double timeout;
        std::function<void(engine::HttpRequest&)> check;
    };
    // The unanswered case pairs its long script with a timeout of 0.5, so the client gives up
    // first and no status is ever received. The last two are successful transfers whose trouble
    // lies in the body.
    const std::vector<Case> cases = {
        {"delay 300", 10,
         [&](engine::HttpRequest& r) {
             ASSERT_TRUE(r.Succeeded());
             EXPECT_TRUE(UpdateOf(ReplyList(r.Text(), cipher_)).is_object());
         }},
        {"noanswer 5000", 0.5,
         [](engine::HttpRequest& r) {
             EXPECT_FALSE(r.Succeeded());
             EXPECT_EQ(r.Status(), 0) << "a transfer past its time is aborted";
         }},
        {"500", 10,
         [](engine::HttpRequest& r) {
             EXPECT_FALSE(r.Succeeded()) << "a non-2xx answer is a transport error";
             EXPECT_EQ(r.Status(), 500);
         }},
        {"garbage", 10,
         [&](engine::HttpRequest& r) {
             ASSERT_TRUE(r.Succeeded());
             EXPECT_EQ(Wire::OpenReply(r.Text(), cipher_).error, "1555");
         }},
        {"error -32006", 10,
         [&](engine::HttpRequest& r) {
             const Json list = ReplyList(r.Text(), cipher_);
             EXPECT_EQ(ErrorCodes(list), std::vector<std::string>{"-32006"});
             EXPECT_TRUE(UpdateOf(list).is_null());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Listen();
        // Each script holds one fault, which the first post uses up; the retry meets a normal
        // server.
        server->faults() = skserver::FaultScript::Parse(c.script);
        const std::string buy = Item("PurchaseProps", Json::array({"P1"}));
        auto first = Post({buy}, c.timeout);
        ASSERT_TRUE(first->IsDone());
        c.check(*first);
        const Json retry = UpdateOf(List(Post({buy})));
        ASSERT_TRUE(retry.is_object());
        // Holds whether the first post was applied and its answer lost, or refused outright. One
        // purchase gives 5, so a doubled one would show as 10.
        EXPECT_EQ(server->store().Find("u1")->profile["PurchasedProps"]["P1"], 5);
        server.reset();
        std::filesystem::remove(dir / "server.db");
    }
}

}  // namespace
