// The game's own request queue and batch sender (libcurl) against the real server on loopback.
#include <gtest/gtest.h>

#include "game/core/events/Messenger.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/texts/LanguageManager.h"
#include "game/online/dispatch/RPCModelServer.h"
#include "tests/game/online/support/OnlineTestSupport.h"
#include "tests/tools/server/ServerTestSupport.h"

namespace {

class ClientRoundTrip : public online_test::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        world_->CreateObject("LanguageManager")
            ->AddComponent<LanguageManager>()
            ->Language(SupportedLanguage::English);
        Restart();
    }
    void TearDown() override {
        server.reset();
        OnlineTest::TearDown();
    }
    // The server goes down and comes back over the same database (or a new one).
    void Restart(bool fresh = false) {
        server.reset();
        if (!serverDir || fresh) serverDir = std::make_unique<test_support::TempDir>();
        server = std::make_unique<skserver::GameServer>(server_test::Options(*serverDir));
        server->Start();
        UseServer(server->Url());
    }
    void SignIn() { Client::RequestWithoutMask("LoginWithChannel", Json::array({"", "English", "3600"})); }
    int ServerProps() {
        auto user = server->store().Find("u1");
        return user ? user->profile["PurchasedProps"].value("P1", 0) : 0;
    }

    std::unique_ptr<test_support::TempDir> serverDir;
    std::unique_ptr<skserver::GameServer> server;
};

TEST_F(ClientRoundTrip, SignInImportsTheServersProfile) {
    int updates = 0;
    Messenger<>::AddListener(ProfileEvents::UserProfileUpdate, Callback<>([&] { ++updates; }));
    SignIn();
    ASSERT_TRUE(BatchEnds());
    EXPECT_EQ(DialogTitles(), std::vector<std::string>{});
    auto& profile = UserProfile::inst();
    EXPECT_TRUE(profile.IsProfileImported());
    EXPECT_EQ(profile.id(), 1);
    EXPECT_EQ(profile.UserAlias(), "Player1");
    EXPECT_EQ(profile.Gold(), 1000);
    EXPECT_EQ(updates, 1);
}

// A request saved on the device whose answer was lost goes back into the pending file; after a
// restart of both sides it travels again with the sign-in and is applied once.
TEST_F(ClientRoundTrip, ASavedRequestResentAfterARestartIsAppliedOnce) {
    server->faults().Push({skserver::Fault::Kind::Garbage, 0, ""});
    Client::Request("PurchaseProps", Json::array({"P1"}));
    SignIn();
    ASSERT_TRUE(BatchEnds());
    EXPECT_EQ(DialogTitles(), std::vector<std::string>{"Error/1555"});
    ASSERT_EQ(FileItems("u1").size(), 1u);
    EXPECT_EQ(ServerProps(), 5);

    Restart();
    Server::ClearRPCData();
    Server::LoadRPCData();
    SignIn();
    ASSERT_TRUE(BatchEnds());
    EXPECT_EQ(ServerProps(), 5);
    EXPECT_EQ(PropRecordMgr::inst().GetPropsCount("P1"), 5);
    EXPECT_FALSE(FileExists("u1"));
    EXPECT_FALSE(FileExists("~u1"));
}

// Each fault of the script as the queue meets it: the transport errors end in the retry dialog and
// the retry goes through; an unreadable answer ends the batch and keeps its saved items for the next
// one; a server error is an answer.
TEST_F(ClientRoundTrip, EachFaultEndsAsTheGameExpects) {
    struct Case {
        const char* fault;
        double frameSeconds;
        const char* title;    // of the first dialog shown; none when empty
        const char* message;  // when it is fixed
        bool retry;           // the dialog's button sends the batch again
        int props;            // the server's packs afterwards
    };
    const Case cases[] = {
        {"delay 200", 1.0 / 30, "", "", false, 5},
        {"noanswer 120000", 1.0, "ConnectFailed", "ConnectFailedMsg", true, 5},
        {"500", 1.0 / 30, "ConnectFailed", "ConnectFailedMsg", true, 5},
        {"garbage", 1.0 / 30, "Error", "1555", false, 5},
        {"error -32006", 1.0 / 30, "Info", nullptr, false, 0},  // "Reload": the sign-in scene
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        Restart(true);
        DialogFront::shown->clear();
        server->faults() = skserver::FaultScript::Parse(c.fault);
        Client::Request("PurchaseProps", Json::array({"P1"}));
        Client::RequestWithoutMask("GetGold", Json::array());
        FramesUntil([] { return !ServerHelper::Running() || !DialogFront::shown->empty(); }, 600,
                    c.frameSeconds);
        if (*c.title) {
            ASSERT_EQ(DialogFront::shown->size(), 1u);
            EXPECT_EQ(DialogFront::shown->front().title, c.title);
            if (c.message) {
                EXPECT_EQ(DialogFront::shown->front().message, c.message);
            }
        } else {
            EXPECT_TRUE(DialogFront::shown->empty());
        }
        if (c.retry) {
            ASSERT_TRUE(DialogFront::Press());
            ASSERT_TRUE(BatchEnds());
        }
        // Whatever is left travels with the next request.
        Client::RequestWithoutMask("GetGold", Json::array());
        ASSERT_TRUE(BatchEnds());
        EXPECT_EQ(ServerProps(), c.props);
        EXPECT_FALSE(FileExists("u1"));
        EXPECT_FALSE(FileExists("~u1"));
    }
}

}  // namespace
