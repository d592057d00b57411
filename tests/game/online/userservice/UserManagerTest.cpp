/*
 * Runs the account client against a small HTTP server on its own thread. A call on the manager
 * posts a JSON-RPC request and keeps the caller's callback; a reply goes through HandleReply,
 * which finds that callback by the reply's method. The fixture's callbacks append a line to heard,
 * so a test compares who was told what, and in which order. Some tests pump real posts until none
 * is in flight, others pass a reply text straight to HandleReply.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "engine/net/Http.h"
#include "engine/scene/World.h"
#include "game/online/userservice/UserManager.h"
#include "tests/game/data/records/RecordsTestSupport.h"

using LeanCloud::UserManager;

namespace {

// The account service on loopback: records each "RPCData" and answers with the body set for its
// wire method (a held answer never comes in time).
class ServiceStandIn {
public:
    // The handler is in place before the server listens, and binding comes first so that the port
    // is known. The wait matters at the other end too: stop() has no effect on a server that is
    // not yet running, so a very short test would then hang in join().
    ServiceStandIn() {
        server_.Post("/User/index.php", [this](const httplib::Request& req, httplib::Response& res) {
            // Parsing without exceptions: text that is not JSON gives a discarded value, which is
            // still recorded and is answered as a request with an empty method.
            const Json rpc = Json::parse(req.get_param_value("RPCData"), nullptr, false);
            std::string body;
            int status = 200, holdMs = 0;
            {
                // The lock ends before the sleep below, so a held answer does not block the test
                // thread in Status() or Received().
                std::lock_guard lock(mutex_);
                received_.push_back(rpc);
                const std::string method = rpc.is_object() ? rpc.value("method", "") : "";
                body = answers_.contains(method) ? answers_[method] : "";
                status = status_;
                holdMs = holdMs_;
            }
            if (holdMs) std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            res.status = status;
            res.set_content(body, "application/json");
        });
        // One request per connection, so no worker sits waiting for a second one when the server
        // is stopped.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // listen_after_bind() returns once the server stops, so stop() has to come before join().
    // Without the join, destroying a running std::thread would end the program.
    ~ServiceStandIn() {
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/User/index.php"; }
    void Answer(const std::string& method, const std::string& body) {
        std::lock_guard lock(mutex_);
        answers_[method] = body;
    }
    // Holds for each method until the next call. Leaving out holdMs also ends an earlier hold.
    void Status(int status, int holdMs = 0) {
        std::lock_guard lock(mutex_);
        status_ = status;
        holdMs_ = holdMs;
    }
    std::vector<Json> Received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Guards the answers, the recorded requests, the status and the hold, which the server's
    // threads and the test thread share. The port is set before the thread starts and needs no
    // lock.
    std::mutex mutex_;
    // Keyed by the full request method with its prefix, such as UserLogic:RequestSMSCode; a method
    // without an entry gets an empty body.
    std::map<std::string, std::string> answers_;
    std::vector<Json> received_;
    int status_ = 200, holdMs_ = 0;
};

class UserService : public records_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        manager = world_->CreateObject("accounts")->AddComponent<UserManager>();
        manager->url = service.Url();
        manager->gameSymbol = "skirmish";
    }
    // HTTP is shut down first, while the manager and the server still exist; the server is a
    // member and goes last, with the fixture itself.
    void TearDown() override {
        engine::Http::Shutdown();
        RecordsTest::TearDown();
    }
    // Record("login") told of success with game-7 adds "login:ok:game-7". The tag is copied, but
    // the fixture is held by pointer, so the callback must not outlive it.
    UserManager::Callback Record(const std::string& tag) {
        return [this, tag](bool ok, const std::string& text) {
            heard.push_back(tag + (ok ? ":ok:" : ":fail:") + text);
        };
    }
    // Drives the HTTP layer from the test thread for up to 500 rounds of 5 ms, about 2.5 seconds
    // at least. It then returns even if a post is still in flight, so a test that cares checks
    // InFlight() itself.
    void AwaitPosts() {
        for (int i = 0; i < 500 && manager->InFlight(); ++i) {
            engine::Http::Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // A reply carries no id, so the manager has just the method to match it by. Null params are
    // written out as null, which is not the same as leaving params away.
    static std::string Reply(const std::string& method, const Json& params) {
        return Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}.dump();
    }

    ServiceStandIn service;
    // Belongs to the scene object it was added to, not to the fixture.
    UserManager* manager = nullptr;
    std::vector<std::string> heard;
};

TEST_F(UserService, EachOperationPostsOneJsonRpcRequestWithItsParams) {
    // UpdatePassword sends the account's objectId as its first param and posts nothing without an
    // account.
    manager->user = std::make_shared<LeanCloud::AVUser>();
    manager->user->objectId = "obj-1";
    struct Case {
        std::function<void()> call;
        // The wire name can differ from the C++ name: QuikSignUp goes out as QuickSignUp, and the
        // password resets by SMS are spelled SmsCode there.
        std::string method;
        Json params;
    } cases[] = {
        {[&] { manager->RequestSMSCodeForRegister("13800138000", nullptr); },
         "UserLogic:RequestSMSCodeForRegister",
         {"13800138000", "skirmish"}},
        {[&] { manager->RequestSMSCode("13800138000", nullptr); },
         "UserLogic:RequestSMSCode",
         {"13800138000", "skirmish"}},
        {[&] { manager->QuikSignUp("13800138000", "123456", nullptr); },
         "UserLogic:QuickSignUp",
         {"13800138000", "123456"}},
        {[&] { manager->SignUp("u", "p", "e@x", nullptr); }, "UserLogic:SignUp", {"u", "p", "e@x"}},
        {[&] { manager->Login("u", "p", nullptr); }, "UserLogic:Login", {"u", "p", "skirmish"}},
        {[&] { manager->BindingUser("u", "p", "gid", nullptr); },
         "UserLogic:BindingUser",
         {"u", "p", "skirmish", "gid"}},
        {[&] { manager->ForgetPassword("e@x", nullptr); }, "UserLogic:ForgetPassword", {"e@x"}},
        {[&] { manager->UpdatePassword("old", "new", nullptr); },
         "UserLogic:UpdatePassword",
         {"obj-1", "old", "new"}},
        {[&] { manager->RequestPasswordResetBySMSCode("13800138000", nullptr); },
         "UserLogic:RequestPasswordResetBySmsCode",
         {"13800138000", "skirmish"}},
        {[&] { manager->ResetPasswordBySMSCode("654321", "pw", nullptr); },
         "UserLogic:ResetPasswordBySmsCode",
         {"654321", "pw"}},
    };
    for (const Case& c : cases) c.call();
    AwaitPosts();
    const std::vector<Json> received = service.Received();
    ASSERT_EQ(received.size(), std::size(cases));
    std::map<std::string, Json> byMethod;
    // Requests sent together may arrive in any order, so they are looked up by method and not by
    // position.
    for (const Json& r : received) byMethod[r["method"]] = r;
    for (const Case& c : cases) {
        const Json& r = byMethod[c.method];
        EXPECT_EQ(r["params"], c.params) << c.method;
        EXPECT_EQ(r["jsonrpc"], "2.0");
        ASSERT_TRUE(r["id"].is_number_integer()) << c.method;
        EXPECT_GE(r["id"].get<int>(), 0);
        EXPECT_LT(r["id"].get<int>(), 9999999);
    }
    // The keys in their order.
    const Json login = Json::parse(UserManager::RequestText("Login", {"u", "p", "skirmish"}));
    // Json keeps the order of insertion, which this relies on: sorted by name, id would come
    // first.
    std::vector<std::string> keys;
    for (auto it = login.begin(); it != login.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"jsonrpc", "method", "params", "id"}));
}

TEST_F(UserService, RepliesReachTheirCallerOnceAndFillTheAccount) {
    // The user id for this game sits under the key that gameSymbol names, here skirmish. Login
    // hands that id to its caller as text, and the two verified flags turn from strings into bools
    // whatever their case.
    const Json account = {{"objectId", "o1"},
                          {"sessionToken", "t"},
                          {"username", "13800138000"},
                          {"skirmish", "game-7"},
                          {"email", "e@x"},
                          {"emailVerified", "TRUE"},
                          {"mobilePhoneVerified", "false"}};
    manager->Login("u", "p", Record("login"));
    manager->HandleReply(Reply("LoginSuccess", account));
    manager->HandleReply(Reply("LoginSuccess", account));  // nobody waits any more
    EXPECT_EQ(heard, (std::vector<std::string>{"login:ok:game-7"}));
    ASSERT_TRUE(manager->user);
    EXPECT_EQ(manager->user->objectId, "o1");
    EXPECT_EQ(manager->user->sessionToken, "t");
    EXPECT_EQ(manager->user->userId, "game-7");
    EXPECT_TRUE(manager->user->emailVerified);
    EXPECT_FALSE(manager->user->mobilePhoneVerified);

    heard.clear();
    manager->SignUp("u", "p", "e", Record("signup"));
    manager->HandleReply(Reply("SignUpSuccess", account));
    manager->ForgetPassword("e", Record("forget"));
    manager->HandleReply(Reply("ForgetPasswordSuccess", nullptr));
    // A sign-up passes on the whole account as JSON text, while null params reach the caller as an
    // empty text.
    EXPECT_EQ(heard, (std::vector<std::string>{"signup:ok:" + account.dump(), "forget:ok:"}));
    AwaitPosts();
}

// Every caller hears back, also where the reply cannot serve it.
TEST_F(UserService, UnusableRepliesFailTheCallersInsteadOfLeavingThemWaiting) {
    struct Case {
        std::string reply;
        // Each line ends in a JSON pair of code and message: the service's own pair for
        // ProcessError, code "0" for a failure found on this side. Where both callers fail, login
        // hears first.
        std::vector<std::string> heard;
    } cases[] = {
        {Reply("ProcessError", {"1", "Wrong code"}),
         {R"(login:fail:["1","Wrong code"])", R"(sms:fail:["1","Wrong code"])"}},
        {"not json",
         {R"(login:fail:["0","Parse JSONRPC ERROR"])", R"(sms:fail:["0","Parse JSONRPC ERROR"])"}},
        {R"({"jsonrpc": "1.0", "method": "LoginSuccess", "params": null})",
         {R"(login:fail:["0","Parse JSONRPC ERROR"])", R"(sms:fail:["0","Parse JSONRPC ERROR"])"}},
        {R"({"jsonrpc": "2.0", "method": "LoginSuccess"})",
         {R"(login:fail:["0","Parse JSONRPC ERROR"])", R"(sms:fail:["0","Parse JSONRPC ERROR"])"}},
        {Reply("Nope", nullptr),
         {R"(login:fail:["0","No Such Method"])", R"(sms:fail:["0","No Such Method"])"}},
        // Only the caller of that kind fails; the other stays pending.
        {Reply("RequestSMSCodeSuccess", "x"), {R"(sms:fail:["0","Parse JSONRPC ERROR"])"}},
        {Reply("LoginSuccess", nullptr), {R"(login:fail:["0","Parse JSONRPC ERROR"])"}},
        {Reply("LoginSuccess", {{"username", "u"}}), {R"(login:fail:["0","Parse JSONRPC ERROR"])"}},
        // Without this game's user id a sign-in would land on the guest profile.
        {Reply("LoginSuccess", {{"objectId", "o1"}}), {R"(login:fail:["0","WrongUserNameOrPassword"])"}},
    };
    for (const Case& c : cases) {
        heard.clear();
        // The callbacks are set directly, so no post is made and the reply is the one thing under
        // test.
        manager->loginCallback = Record("login");
        manager->requestSMSCodeCallback = Record("sms");
        manager->HandleReply(c.reply);
        EXPECT_EQ(heard, c.heard) << c.reply;
        // A case that fails one kind leaves the other still waiting, so both are cleared before
        // the next.
        manager->loginCallback = nullptr;
        manager->requestSMSCodeCallback = nullptr;
    }
}

TEST_F(UserService, ASecondCallOfAKindReplacesTheFirstWhichHearsAFailure) {
    // Both posts are answered: the later answer finds nobody waiting.
    service.Answer("UserLogic:RequestSMSCodeForRegister", Reply("RequestSMSCodeSuccess", nullptr));
    service.Answer("UserLogic:RequestSMSCode", Reply("RequestSMSCodeSuccess", nullptr));
    manager->RequestSMSCodeForRegister("13800138000", Record("first"));
    // A different method on the wire, but both calls share requestSMSCodeCallback and the same
    // success reply, so the first caller is failed before the second is answered.
    manager->RequestSMSCode("13800138000", Record("second"));
    AwaitPosts();
    EXPECT_EQ(heard,
              (std::vector<std::string>{R"(first:fail:["0","Replaced by a newer request"])", "second:ok:"}));
}

TEST_F(UserService, TransportFailuresAndTimeOutsFailEveryPendingCaller) {
    service.Status(500);
    manager->Login("u", "p", Record("login"));
    manager->RequestSMSCode("13800138000", Record("sms"));
    // Two posts fail but two lines are heard, not four: the first failure empties the list of
    // waiting callers, and the second finds none.
    AwaitPosts();
    EXPECT_EQ(heard,
              (std::vector<std::string>{R"(login:fail:["0","HTTP 500"])", R"(sms:fail:["0","HTTP 500"])"}));

    heard.clear();
    // The answer is held for 1.5 seconds against a limit of 0.3, and both fit into the time
    // AwaitPosts allows.
    service.Status(200, 1500);
    manager->timeoutSeconds = 0.3;
    manager->Login("u", "p", Record("login"));
    AwaitPosts();
    ASSERT_EQ(heard.size(), 1u);
    // The message comes from the transport and may vary, so just the code in front of it is
    // compared.
    EXPECT_TRUE(heard[0].starts_with("login:fail:[\"0\",")) << heard[0];
    EXPECT_EQ(manager->InFlight(), 0u);
}

TEST_F(UserService, SecretsTravelOnlyOverHttpsOrToThisMachine) {
    // Plain http passes for a loopback host alone, with or without a port. The whole host name has
    // to match, since 127.0.0.1.evil.example merely begins like one, and another scheme fails even
    // on loopback.
    const std::pair<std::string, bool> urls[] = {
        {"https://accounts.example/User/index.php", true},
        {"http://127.0.0.1:8080/User/index.php", true},
        {"http://localhost/User/index.php", true},
        {"http://[::1]:99/User/index.php", true},
        {"http://10.0.0.5/User/index.php", false},
        {"http://127.0.0.1.evil.example/User/index.php", false},
        {"ftp://127.0.0.1/", false},
    };
    for (const auto& [url, safe] : urls) EXPECT_EQ(UserManager::SafeEndpoint(url), safe) << url;
    manager->url = "http://10.0.0.5/User/index.php";
    manager->Login("u", "secret", Record("login"));
    EXPECT_EQ(manager->InFlight(), 0u);
    // Heard without any polling, so the refusal is delivered inside the Login call.
    EXPECT_EQ(heard, (std::vector<std::string>{R"(login:fail:["0","The account service needs https"])"}));
    EXPECT_EQ(log_.CountContaining(engine::LogKind::Error, "secret"), 0);
}

TEST_F(UserService, UnmetPreconditionsSendNothingAndFailTheCaller) {
    // Login and BindingUser send the game symbol as a param, so an empty one stops both before a
    // post is made.
    manager->gameSymbol = "";
    manager->Login("u", "p", Record("login"));
    manager->BindingUser("u", "p", "g", Record("bind"));
    manager->UpdatePassword("a", "b", Record("update"));  // no account yet
    EXPECT_EQ(manager->InFlight(), 0u);
    EXPECT_EQ(heard, (std::vector<std::string>{R"(login:fail:["0","gameSymbol is null"])",
                                               R"(bind:fail:["0","gameSymbol is null"])",
                                               R"(update:fail:["0","user is null"])"}));
    EXPECT_TRUE(service.Received().empty());
}

}  // namespace
