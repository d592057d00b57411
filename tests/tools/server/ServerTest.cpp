// The server's batches through its form front, without sockets: the store, resends, faults.
#include <gtest/gtest.h>

#include "tests/tools/server/ServerTestSupport.h"
#include "tools/server/lib/FaultScript.h"

namespace {

using namespace server_test;
using skserver::Fault;
using skserver::GameServer;

Json Serve(GameServer& server, const std::vector<std::string>& items, const std::string& user = "u1") {
    const GameServer::Answer a = server.Handle(Wire::FormBody(Form(items, user)));
    EXPECT_EQ(a.status, 200);
    return ReplyList(a.body);
}

int Props(GameServer& server, const std::string& user = "u1") {
    auto u = server.store().Find(user);
    return u ? u->profile["PurchasedProps"].value("P1", 0) : -1;
}

// A request saved on the device and sent again (after a crash of either side) is applied once,
// however often it arrives, in whichever batch.
TEST(Server, ASavedRequestSentAgainAfterARestartIsAppliedOnce) {
    test_support::TempDir dir;
    const std::string buy = Item("PurchaseProps", Json::array({"P1"}), 1111);
    {
        GameServer server(Options(dir));
        Serve(server, {buy});
        EXPECT_EQ(Props(server), 5);
    }
    GameServer again(Options(dir));
    const Json list = Serve(again, {buy, Login(2222)});
    EXPECT_EQ(Props(again), 5);
    EXPECT_EQ(again.store().AppliedCount("u1"), 2);
    // The sign-in in the same batch still answers the whole profile.
    EXPECT_EQ(Record(UpdateOf(list), "PurchasedProps"), Json({{"P1", 5}}));
    // The same method at another time is another request.
    Serve(again, {Item("PurchaseProps", Json::array({"P1"}), 1112)});
    EXPECT_EQ(Props(again), 10);
}

TEST(Server, UsersKeepProfilesOfTheirOwn) {
    test_support::TempDir dir;
    GameServer server(Options(dir));
    const Json a = UpdateOf(Serve(server, {Login()}, "alice"));
    const Json b = UpdateOf(Serve(server, {Login(), Item("PurchaseProps", Json::array({"P1"}))}, "bob"));
    EXPECT_NE(a["id"], b["id"]);
    EXPECT_EQ(Props(server, "alice"), 0);
    EXPECT_EQ(Props(server, "bob"), 5);
}

// A bad item is answered with its code and skipped; the rest of the batch goes through.
TEST(Server, ABadItemIsRefusedAndTheBatchGoesOn) {
    test_support::TempDir dir;
    GameServer server(Options(dir));
    const Json list = Serve(server, {"not json", Item("PurchaseProps", Json::array({"P404"})),
                                     Item("PurchaseProps", Json::array({"P1"}))});
    EXPECT_EQ(ErrorCodes(list), (std::vector<std::string>{"-32600", "-32602"}));
    EXPECT_EQ(Props(server), 5);
    EXPECT_EQ(list.back()["method"], "UpdateProfile");
}

// A key too short for DES is said once, at start (the wire then goes plain, on both sides); no line
// the server writes holds a key or a body.
TEST(Server, AShortKeyIsSaidOnceAndNothingSecretIsLogged) {
    test_support::TempDir dir;
    std::vector<std::string> lines;
    auto options = Options(dir, {true, "k3y"});
    options.log = [&](const std::string& line) { lines.push_back(line); };
    {
        GameServer server(options);
        server.Start();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(server.Handle(Wire::FormBody(Form({Login()}, "u1", {true, "k3y"}))).status, 200);
    }
    ASSERT_EQ(lines.size(), 2u);  // the key, the address
    EXPECT_NE(lines[0].find("shorter than 8"), std::string::npos);
    options.cipher = {true, "longkey8"};
    {
        GameServer server(options);
        const std::string secret = Item("NewChangeAlias", Json::array({"SecretAlias", 1}));
        server.Handle(Wire::FormBody(Form({secret}, "u1", options.cipher)));
    }
    for (const auto& line : lines)
        for (const char* secret : {"k3y", "longkey8", "SecretAlias", "RPCData"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST(Server, UnreadableFormsAndEnvelopesAreRefused) {
    test_support::TempDir dir;
    GameServer server(Options(dir, {true, "secret-8"}));
    EXPECT_EQ(server.Handle("version=1").status, 400);
    // Plain text where the key expects cipher text.
    EXPECT_EQ(server.Handle(Wire::FormBody(Form({Login()}))).status, 400);
    const auto a = server.Handle(Wire::FormBody(Form({Login()}, "u1", {true, "secret-8"})));
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(UpdateOf(ReplyList(a.body, {true, "secret-8"}))["id"], 1);
}

// Which faults leave the batch applied: a server error before the work does not, a lost or
// garbled answer after it does (the client's resend then finds it done).
TEST(Server, EachFaultAnswersAsScriptedAndTheResendAppliesOnce) {
    struct Case {
        const char* script;
        int status;
        bool applied;
    };
    const std::vector<Case> cases = {
        {"500", 500, false},          {"garbage", 200, true}, {"noanswer 5", 504, true},
        {"error -32006", 200, false}, {"delay 5", 200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        test_support::TempDir dir;
        GameServer server(Options(dir));
        server.faults() = skserver::FaultScript::Parse(c.script);
        const std::string buy = Item("PurchaseProps", Json::array({"P1"}));
        const std::string form = Wire::FormBody(Form({buy}));
        const GameServer::Answer a = server.Handle(form);
        EXPECT_EQ(a.status, c.status);
        EXPECT_EQ(Props(server), c.applied ? 5 : -1);
        server.Handle(Wire::FormBody(Form({buy})));
        EXPECT_EQ(Props(server), 5);
    }
}

TEST(Server, AForcedProcessErrorIsTheWholeAnswer) {
    test_support::TempDir dir;
    GameServer server(Options(dir));
    server.faults().Push({Fault::Kind::ProcessError, 0, "-34400"});
    const Json list = ReplyList(server.Handle(Wire::FormBody(Form({Login()}))).body);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], Wire::ErrorItem("-34400", "forced"));
}

TEST(FaultScriptText, EachLineIsOneFault) {
    const auto script = skserver::FaultScript::Parse(
        "# comment\ndelay 250\n\nnoanswer 70000 # held\n500\ngarbage\nerror -32097\n");
    struct Expect {
        Fault::Kind kind;
        int ms;
        const char* code;
    };
    auto copy = script;
    for (const Expect& e : std::vector<Expect>{{Fault::Kind::Delay, 250, ""},
                                               {Fault::Kind::NoAnswer, 70000, ""},
                                               {Fault::Kind::Http500, 0, ""},
                                               {Fault::Kind::Garbage, 0, ""},
                                               {Fault::Kind::ProcessError, 0, "-32097"}}) {
        auto f = copy.Next();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->kind, e.kind);
        EXPECT_EQ(f->ms, e.ms);
        EXPECT_EQ(f->code, e.code);
    }
    EXPECT_FALSE(copy.Next());
    for (const char* bad : {"delay", "delay -1", "noanswer x", "error", "500 1", "explode"})
        EXPECT_THROW(skserver::FaultScript::Parse(bad), std::invalid_argument) << bad;
}

}  // namespace
