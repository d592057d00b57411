#include <gtest/gtest.h>

#include "game/data/texts/LanguageManager.h"
#include "game/online/dispatch/RPCModelServer.h"
#include "game/online/transport/ServerHelper.h"
#include "tests/game/online/support/OnlineTestSupport.h"

namespace {

using engine::LogKind;
using Mode = online_test::StandIn::Mode;

constexpr const char* kProps = R"({"method":"PurchaseProps","params":["P1",1700000000000]})";
constexpr const char* kBonus = R"({"method":"ReceiveDailyBonus","params":["{}",1700000000000]})";

class TransportTest : public online_test::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        UseServer(server.Url());
        world_->CreateObject("LanguageManager")
            ->AddComponent<LanguageManager>()
            ->Language(SupportedLanguage::German);
    }
    // A saved local-first request, then a saved one of the table: one batch of two.
    void SendSavedPair() {
        // This one only waits; the next request is sent at once and takes it along, so a batch is
        // running when the helper returns.
        Client::Request("PurchaseProps", Json::array({"P1"}));
        Client::RequestWithoutMask("ReceiveDailyBonus", Json::array({"{}"}));
    }
    online_test::StandIn server;
};

TEST_F(TransportTest, ABatchTravelsInOneEnvelopeAndItsReplyDeletesTheInFlightFile) {
    SendSavedPair();
    ASSERT_TRUE(ServerHelper::Running());
    // Both saved items now belong to the batch.
    EXPECT_FALSE(FileExists("u1"));
    EXPECT_EQ(FileItems("~u1"), (std::vector<std::string>{kProps, kBonus}));
    Client::Request("GetGold", Json::array());  // waits for the running batch
    ASSERT_EQ(ServerHelper::PrimaryQueue().size(), 1u);
    // Taken from the queue because the gold request is not saved, so no file holds its text.
    const std::string gold = ServerHelper::PrimaryQueue()[0];

    // Both conditions are needed: the server has the second batch before the client has handled
    // its reply.
    ASSERT_TRUE(FramesUntil([&] { return server.Batches().size() == 2 && !ServerHelper::Running(); }));
    const auto batches = server.Batches();
    EXPECT_EQ(batches[0].items, (std::vector<std::string>{kProps, kBonus}));
    EXPECT_EQ(batches[0].userId, "u1");
    EXPECT_EQ(batches[0].deviceId, "d1");
    EXPECT_EQ(batches[1].items, std::vector<std::string>{gold});
    const auto form = server.Forms()[0];
    // These are the values in use when a test has not called UseSettings; the encrypted round trip
    // below shows other ones.
    EXPECT_EQ(form.version, "1.0.0");
    EXPECT_EQ(form.platform, "Official");
    EXPECT_EQ(form.language, "German");
    EXPECT_FALSE(FileExists("~u1"));
    EXPECT_FALSE(FileExists("u1"));
    EXPECT_TRUE(DialogFront::shown->empty());
    // The mask of the gold request was shown and closed around its attempt.
    EXPECT_EQ(*PageController::hidden, std::vector<std::string>{"MaskPage"});
}

TEST_F(TransportTest, TransportFailuresOfferAnEndlessRetryOfTheSameTexts) {
    struct Case {
        const char* name;
        Mode mode;
        double frameSeconds;
        const char* logged;
    };
    const Case cases[] = {
        {"HTTP 500", Mode::Http500, 1.0 / 30, "www error : HTTP 500\n"},
        {"no answer", Mode::Silent, 1.0, "www error : time out \n"},
    };
    std::vector<std::string> applied;
    for (const auto& c : cases) {
        DialogFront::shown->clear();
        server.SetMode(c.mode);
        TakeErrors();
        SendSavedPair();
        const auto texts = FileItems("~u1");
        ASSERT_EQ(texts.size(), 2u);
        ASSERT_TRUE(FramesUntil([] { return !DialogFront::shown->empty(); }, 600, c.frameSeconds)) << c.name;
        EXPECT_EQ(Logged(LogKind::Error, c.logged + server.Url()), 1) << c.name;
        EXPECT_EQ(engine::Http::PendingCount(), 0) << c.name;  // a transfer past the time-out is aborted
        const auto& dialog = DialogFront::shown->back();
        EXPECT_EQ(dialog.title + "/" + dialog.message, "ConnectFailed/ConnectFailedMsg") << c.name;
        ASSERT_EQ(dialog.buttons.size(), 1u);
        EXPECT_EQ(dialog.buttons[0].text, "Retry");
        EXPECT_EQ(dialog.options, (Json{{"block", true}, {"depth", 1010}}));
        // With the dialog open the batch still counts as running and its file stays, so nothing
        // else is sent and the items are kept on disk.
        EXPECT_TRUE(ServerHelper::Running()) << c.name;
        EXPECT_EQ(FileItems("~u1"), texts) << c.name;

        // Retry: the same item texts in a new envelope.
        server.SetMode(Mode::Ok);
        const size_t before = server.Batches().size();
        ASSERT_TRUE(DialogFront::Press());
        ASSERT_TRUE(BatchEnds()) << c.name;
        const auto batches = server.Batches();
        ASSERT_EQ(batches.size(), before + 1) << c.name;
        EXPECT_EQ(batches.back().items, texts);
        // The id or the time has to differ from the batch before. In the first case that is the
        // attempt answered with 500; the silent attempt was never recorded, so the second case
        // compares with the first case's retry.
        EXPECT_NE(batches.back().id == batches[before - 1].id &&
                      batches.back().timeMs == batches[before - 1].timeMs,
                  true);
        EXPECT_FALSE(FileExists("~u1")) << c.name;
        // Still the one dialog of the failure: the successful retry opened no other.
        EXPECT_EQ(DialogFront::shown->size(), 1u) << c.name;
        applied.insert(applied.end(), texts.begin(), texts.end());
    }
    // Every item applied once although the first attempt of the 500 case reached the server.
    EXPECT_EQ(server.Applied(), applied);
}

TEST_F(TransportTest, TheRetryDialogWaitsForTheBattleResultPage) {
    bool pending = true;
    ServerHelper::battleFinishPending.Install([&] { return pending; });
    server.SetMode(Mode::Http500);
    SendSavedPair();
    ASSERT_TRUE(FramesUntil([&] { return server.Batches().size() == 1; }));
    // The server has the batch, yet twenty frames bring no dialog while the battle result is
    // pending; once it is not, five frames have to be enough.
    EXPECT_FALSE(FramesUntil([] { return !DialogFront::shown->empty(); }, 20));
    pending = false;
    EXPECT_TRUE(FramesUntil([] { return !DialogFront::shown->empty(); }, 5));
}

TEST_F(TransportTest, AnUnreadableReplyEndsTheBatchAndPutsItsSavedItemsBackInFront) {
    server.SetMode(Mode::Garbage);
    SendSavedPair();
    ASSERT_TRUE(BatchEnds());
    ASSERT_EQ(DialogTitles(), std::vector<std::string>{"Error/1555"});
    EXPECT_FALSE(FileExists("~u1"));
    // Unlike a failed transfer, this gives up the batch: the in-flight file goes and its items
    // return to "u1" in their old order.
    EXPECT_EQ(FileItems("u1"), (std::vector<std::string>{kProps, kBonus}));

    // They travel again in front of the next request.
    server.SetMode(Mode::Ok);
    Client::RequestWithoutMask("GetGold", Json::array());
    ASSERT_TRUE(BatchEnds());
    const auto items = server.Batches().back().items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + 2),
              (std::vector<std::string>{kProps, kBonus}));
    // Only the beginning is compared, because the frames run so far have moved the time at the end
    // of the text.
    EXPECT_TRUE(items[2].starts_with(R"({"method":"GetGold")"));
    EXPECT_FALSE(FileExists("u1"));
    EXPECT_FALSE(FileExists("~u1"));
    // The first delivery was recorded but not applied, so the resent items appear here once.
    EXPECT_EQ(server.Applied(), items);
}

TEST_F(TransportTest, AServerErrorIsAReplyAndEndsTheBatch) {
    server.SetMode(Mode::ProcessError);
    bool quit = false;
    RPCModelServer::quit.Install([&] { quit = true; });
    SendSavedPair();
    ASSERT_TRUE(BatchEnds());
    ASSERT_EQ(DialogFront::shown->size(), 1u);
    EXPECT_EQ(DialogFront::shown->back().title, "Error");
    EXPECT_EQ(DialogFront::shown->back().buttons[0].text, "Quit");
    // The error is an answer to the batch, so its items are not kept for another attempt, and the
    // dialog offers Quit instead of Retry.
    EXPECT_FALSE(FileExists("~u1"));
    DialogFront::Press();
    EXPECT_TRUE(quit);
}

TEST_F(TransportTest, AReplyDeletesTheInFlightFileOfItsOwnUserAfterASwitch) {
    SendSavedPair();
    // Switches while u1's batch is still running. Its reply must remove "~u1", the file of the
    // user it was sent for, not one named after the current user.
    ASSERT_TRUE(Server::SwitchUser("u2"));
    Client::Request("PurchaseProps", Json::array({"P1"}));  // u2's own request waits in u2's file
    ASSERT_TRUE(BatchEnds());
    EXPECT_FALSE(FileExists("~u1"));
    EXPECT_EQ(FileItems("u2"), std::vector<std::string>{kProps});
    EXPECT_EQ(server.Batches()[0].userId, "u1");
}

TEST_F(TransportTest, EncryptedRoundTrip) {
    UseSettings(true, "secretK8");
    online_test::StandIn des(Wire::Cipher{true, "secretK8"});
    UseServer(des.Url());
    SendSavedPair();
    EXPECT_TRUE(BatchEnds());
    EXPECT_EQ(DialogTitles(), std::vector<std::string>{});
    ASSERT_EQ(des.Batches().size(), 1u);
    EXPECT_EQ(des.Batches()[0].items, (std::vector<std::string>{kProps, kBonus}));
    // Platform and version now come from the settings written by UseSettings, whose current
    // platform is the third record.
    EXPECT_EQ(des.Forms()[0].platform, "GooglePlay");
    EXPECT_EQ(des.Forms()[0].version, "2.1.0");
    EXPECT_EQ(des.Forms()[0].rpcData.find("GameLogic"), std::string::npos);
    EXPECT_FALSE(FileExists("~u1"));
}

TEST_F(TransportTest, BodiesAndKeysAreNeverLogged) {
    UseSettings(true, "secretK8");
    online_test::StandIn des(Wire::Cipher{true, "secretK8"});
    UseServer(des.Url());
    // A failing answer drives the client through its error logging, where a body or key could slip
    // into a message.
    des.SetMode(Mode::Http500);
    Client::Request("NewChangeAlias", Json::array({"SecretAlias", 1}));
    Client::RequestWithoutMask("GetGold", Json::array());
    // Waiting for the dialog makes sure the failure has been handled and logged before the log is
    // searched.
    ASSERT_TRUE(FramesUntil([] { return !DialogFront::shown->empty(); }));
    // Looks through entries of every kind, not just errors. The last text would reveal an item
    // body even if the alias in it were hidden.
    for (const auto& e : log_.entries)
        for (const char* secret : {"SecretAlias", "secretK8", "params\":"})
            EXPECT_EQ(e.message.find(secret), std::string::npos) << e.message;
}

}  // namespace
