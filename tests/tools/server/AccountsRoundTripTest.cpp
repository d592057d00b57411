// Binding a social account and switching to it from another device, against the real server.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "game/core/events/Messenger.h"
#include "game/data/records/UserProfile.h"
#include "game/data/texts/LanguageManager.h"
#include "game/online/binding/SocialAccountChecker.h"
#include "game/online/devicelink/ChooseDeviceModel.h"
#include "game/online/userservice/UserManager.h"
#include "tests/game/online/support/FakeSocial.h"
#include "tests/game/online/support/OnlineTestSupport.h"
#include "tests/tools/server/ServerTestSupport.h"

namespace {

// Drives the game's own client code (sign-in, account checker, account service and device link)
// against a GameServer started by the fixture over a temporary directory. A test signs in,
// triggers a client action, waits for its batch or callback, then compares the client's records
// with the server's store. Both devices are played by one client whose user id is changed between
// steps, so dialogs, pages and reloads pile up across the "devices" and are compared by count or
// by last entry. The server reports through a log callback into serverLog, which is also where the
// tests read their SMS codes.
class AccountsRoundTrip : public online_test::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        UseSettings(false, "");
        world_->CreateObject("LanguageManager")
            ->AddComponent<LanguageManager>()
            ->Language(SupportedLanguage::English);
        // The log callback captures the fixture, so it must be set before the server is built and
        // the server must be gone before the fixture is.
        skserver::ServerOptions options = server_test::Options(serverDir);
        options.log = [this](const std::string& line) {
            // SmsCode reads the same list while the server is running, so both sides take this
            // lock.
            std::lock_guard lock(logMutex);
            serverLog.push_back(line);
        };
        server = std::make_unique<skserver::GameServer>(std::move(options));
        server->Start();
        UseServer(server->Url());
        SocialManager::inst().Use(&social);
        AccountReplies::Install();
        DeviceLinkReplies::Install();
        // Stores the user id as it stands when the reload is asked for. An entry "u1" therefore
        // shows that the client had already switched ids by then.
        RPCModelServer::reloadSignIn.Install([this] { reloadsAs.push_back(Identifys::UserId()); });
        social.authed = true;
    }
    // The server goes first, so nothing can call back into the fixture while the base class takes
    // its world apart.
    void TearDown() override {
        server.reset();
        OnlineTest::TearDown();
    }
    // The id is set before the request is queued, so the sign-in goes out as that user. A failed
    // ASSERT_TRUE leaves only this helper; the calling test carries on with the failure recorded.
    void SignInAs(const std::string& userId) {
        Identifys::UserId(userId);
        Client::RequestWithoutMask("LoginWithChannel", Json::array({"", "English", "3600"}));
        ASSERT_TRUE(BatchEnds());
    }
    // A new run of the app starts the checker.
    void RunTheCheck() {
        // The flag is static and outlives the component. Clearing it is what makes a second call
        // in the same test count as a new run.
        SocialAccountChecker::isChecked = false;
        world_->CreateObject("checker")->AddComponent<SocialAccountChecker>()->Start();
        ASSERT_TRUE(BatchEnds());
    }

    // The code the server's log says it sent to the number.
    std::string SmsCode(const std::string& phone, const std::string& purpose) {
        std::lock_guard lock(logMutex);
        // Phone and purpose are both part of the match, so a sign-up code is not taken for a reset
        // code. From "SMS code for 13800138000 (reset): 123456" the caller gets "123456".
        const std::string prefix = "SMS code for " + phone + " (" + purpose + "): ";
        // Searched from the newest line back, so a code sent again to the same number wins over
        // the earlier one.
        for (auto it = serverLog.rbegin(); it != serverLog.rend(); ++it)
            if (it->starts_with(prefix)) return it->substr(prefix.size());
        return "";
    }
    // Runs one account-service call to its answer: "ok:<text>" or "fail:<text>".
    std::string Await(const std::function<void(LeanCloud::UserManager::Callback)>& call) {
        std::string result;
        // The prefix makes result non-empty even when the answer's text is empty, which is how the
        // wait below tells "answered" from "still waiting". The callback writes to a local, so the
        // answer has to arrive before Await returns.
        call([&](bool ok, const std::string& text) { result = (ok ? "ok:" : "fail:") + text; });
        EXPECT_TRUE(FramesUntil([&] { return !result.empty(); }));
        return result;
    }

    // Declared before server, so it is destroyed after it and the directory stays in place as long
    // as the server uses it.
    test_support::TempDir serverDir;
    std::mutex logMutex;
    std::vector<std::string> serverLog;
    std::unique_ptr<skserver::GameServer> server;
    // Handed to SocialManager by address, so tests can change its fields in mid-run and the client
    // sees the change.
    online_test::FakeSocial social;
    std::vector<std::string> reloadsAs;
};

TEST_F(AccountsRoundTrip, ABoundProfileComesBackOnAnotherDevice) {
    SignInAs("u1");
    // Kept to recognise the same profile after the detour through u2.
    const int firstId = UserProfile::inst().id();
    RunTheCheck();
    ASSERT_FALSE(DialogFront::shown->empty());
    EXPECT_EQ(DialogFront::shown->back().title, "BindingAccount");
    int bound = 0;
    Callback<> listener([&] { ++bound; });
    Messenger<>::AddListener(AccountReplies::BindingSuccessEvent, listener);
    // Button 1 accepts the offer. The binding is a request to the server, so its batch has to end
    // before anything is checked.
    ASSERT_TRUE(DialogFront::Press(1));
    ASSERT_TRUE(BatchEnds());
    // The listener refers to the local counter and is taken off before later steps can raise the
    // event again.
    Messenger<>::RemoveListener(AccountReplies::BindingSuccessEvent, listener);
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(UserProfile::inst().SocialUserId(), "g-1");
    EXPECT_EQ(server->store().Find("u1")->profile["SocialUserId"], "g-1");

    // The same run again: bound here, nothing asked.
    const size_t dialogs = DialogFront::shown->size();
    RunTheCheck();
    EXPECT_EQ(DialogFront::shown->size(), dialogs);

    // Another device signs in as its own new player, then finds the bound profile.
    SignInAs("u2");
    EXPECT_NE(UserProfile::inst().id(), firstId);
    // The fake social account is still the one u1 was bound to, so the checker finds a profile on
    // the server that is not this player's.
    RunTheCheck();
    // Asserted first, so that the last dialog read below is a new one and not the binding offer
    // from before.
    ASSERT_GT(DialogFront::shown->size(), dialogs);
    const std::string message = DialogFront::shown->back().message;
    EXPECT_NE(message.find("Player1"), std::string::npos) << message;
    ASSERT_TRUE(DialogFront::Press(1));
    // No batch is awaited here: pressing the button switches the id and asks for the reload at
    // once.
    EXPECT_EQ(reloadsAs, (std::vector<std::string>{"u1"}));
    // Uses the id the switch left behind rather than a literal, as the reloaded sign-in scene
    // would.
    SignInAs(Identifys::UserId());
    EXPECT_EQ(UserProfile::inst().id(), firstId);
    EXPECT_EQ(UserProfile::inst().SocialUserId(), "g-1");
    // Binding a social id that another profile holds takes nothing from it.
    SignInAs("u2");
    // Sent directly, past the checker and its dialog, so that the server alone has to keep the
    // binding with u1.
    Client::Request("BindingAccount", Json::array({"g-1"}));
    ASSERT_TRUE(BatchEnds());
    EXPECT_EQ(server->store().Find("u1")->profile["SocialUserId"], "g-1");
    EXPECT_EQ(server->store().Find("u2")->profile.value("SocialUserId", ""), "");
}

}  // namespace

namespace {

// A quick sign-up answers with the password the service chose, so the client can set the player's.
TEST_F(AccountsRoundTrip, AQuickSignUpsChosenPasswordLetsThePlayersOneBeSet) {
    auto* m = world_->CreateObject("accounts")->AddComponent<LeanCloud::UserManager>();
    m->url = server->AccountUrl();
    const std::string phone = "13900139000";
    using Cb = LeanCloud::UserManager::Callback;
    EXPECT_EQ(Await([&](Cb cb) { m->RequestSMSCodeForRegister(phone, cb); }), "ok:");
    // SmsCode runs inside the lambda, after the previous Await has its answer, so the code is in
    // the log by then.
    EXPECT_TRUE(
        Await([&](Cb cb) { m->QuikSignUp(phone, SmsCode(phone, "signup"), cb); }).starts_with("ok:{"));
    ASSERT_TRUE(m->user);
    // Changing a password needs the old one, which the player never typed. The copy is also used
    // at the end to show that it no longer opens the account.
    const std::string chosen = m->user->password;
    EXPECT_EQ(chosen.size(), 16u);
    EXPECT_EQ(Await([&](Cb cb) { m->UpdatePassword(chosen, "typed-pw", cb); }), "ok:");
    // Attaches game user u5 to the phone account; the sign-in below answers with that id.
    EXPECT_TRUE(Await([&](Cb cb) { m->BindingUser(phone, "typed-pw", "u5", cb); }).starts_with("ok:{"));
    EXPECT_EQ(Await([&](Cb cb) { m->Login(phone, "typed-pw", cb); }), "ok:u5");
    EXPECT_EQ(Await([&](Cb cb) { m->Login(phone, chosen, cb); }), R"(fail:["WrongUserNameOrPassword",""])");
}

// Register by SMS, set a password by SMS, bind the game's user and sign in with it.
TEST_F(AccountsRoundTrip, APhoneAccountSignsInWithTheCodesFromTheServersLog) {
    auto* m = world_->CreateObject("accounts")->AddComponent<LeanCloud::UserManager>();
    m->url = server->AccountUrl();
    const std::string phone = "13800138000";
    using Cb = LeanCloud::UserManager::Callback;
    EXPECT_EQ(Await([&](Cb cb) { m->RequestSMSCodeForRegister(phone, cb); }), "ok:");
    const std::string code = SmsCode(phone, "signup");
    ASSERT_EQ(code.size(), 6u);
    // The guess must differ from the real code: it is "000000" unless that is the code, and then
    // "111111".
    EXPECT_EQ(Await([&](Cb cb) { m->QuikSignUp(phone, "000000" == code ? "111111" : "000000", cb); }),
              R"(fail:["1","Wrong or expired code."])");
    // The wrong guess before did not use up the code.
    EXPECT_TRUE(Await([&](Cb cb) { m->QuikSignUp(phone, code, cb); }).starts_with("ok:{"));
    ASSERT_TRUE(m->user);
    EXPECT_EQ(m->user->mobilePhoneNumber, phone);
    EXPECT_TRUE(m->user->mobilePhoneVerified);
    // Kept for the search through the log at the end.
    const std::string token = m->user->sessionToken;
    EXPECT_FALSE(token.empty());
    EXPECT_EQ(Await([&](Cb cb) { m->RequestSMSCodeForRegister(phone, cb); }),
              R"(fail:["1","This number is registered already."])");

    EXPECT_EQ(Await([&](Cb cb) { m->RequestPasswordResetBySMSCode(phone, cb); }), "ok:");
    const std::string reset = SmsCode(phone, "reset");
    EXPECT_EQ(Await([&](Cb cb) { m->ResetPasswordBySMSCode(reset, "pw-secret-1", cb); }), "ok:");
    // Tries another password on purpose: the later sign-in with the first one shows that this
    // refused reset changed nothing.
    EXPECT_EQ(Await([&](Cb cb) { m->ResetPasswordBySMSCode(reset, "pw-secret-2", cb); }),
              R"(fail:["1","Wrong or expired code."])");  // used up

    // No game user bound yet: no sign-in as the guest.
    EXPECT_EQ(Await([&](Cb cb) { m->Login(phone, "pw-secret-1", cb); }),
              R"(fail:["0","WrongUserNameOrPassword"])");
    EXPECT_TRUE(Await([&](Cb cb) { m->BindingUser(phone, "pw-secret-1", "u1", cb); }).starts_with("ok:{"));
    EXPECT_EQ(Await([&](Cb cb) { m->Login(phone, "pw-secret-1", cb); }), "ok:u1");
    // A wrong password puts the error name in the first slot, whereas the account without a game
    // user above answered "0" there.
    EXPECT_EQ(Await([&](Cb cb) { m->Login(phone, "wrong", cb); }), R"(fail:["WrongUserNameOrPassword",""])");
    // This follows a refused sign-in and still succeeds, so the refusal leaves the manager able to
    // act for the account.
    EXPECT_EQ(Await([&](Cb cb) { m->UpdatePassword("pw-secret-1", "pw-secret-3", cb); }), "ok:");
    EXPECT_EQ(Await([&](Cb cb) { m->Login(phone, "pw-secret-3", cb); }), "ok:u1");

    // Neither the database nor the log holds a password or a token.
    server.reset();
    // The server is stopped before its files are read, so it is no longer writing to them or
    // adding to serverLog, which is read below without the lock.
    std::string files;
    for (const auto& entry : std::filesystem::directory_iterator(serverDir.path())) {
        std::ifstream in(entry.path(), std::ios::binary);
        files.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Without this, an empty directory would let the search below pass without looking at
    // anything.
    ASSERT_FALSE(files.empty());
    // The passwords set above share this prefix, so one search covers them all.
    EXPECT_EQ(files.find("pw-secret"), std::string::npos);
    for (const std::string& line : serverLog) {
        EXPECT_EQ(line.find("pw-secret"), std::string::npos) << line;
        EXPECT_EQ(line.find(token), std::string::npos) << line;
    }
}

}  // namespace

namespace {

// The old device shows a security code; the new one types it, confirms and becomes that player.
TEST_F(AccountsRoundTrip, ASecurityCodeMovesTheProfileToANewDevice) {
    SignInAs("u1");
    Client::Request("BindingAccount", Json::array({"g-1"}));
    ASSERT_TRUE(BatchEnds());
    ChooseDeviceModel old;
    old.ClickStart();
    ASSERT_EQ(old.Step, 1);
    old.ClickOldDevice();
    // The code arrives as an event, not as a return value; this listener passes it on to the old
    // device's model.
    Callback<std::string, double> listener(
        [&](const std::string& code, double expiry) { old.UpdateSecurityCode(code, expiry); });
    Messenger<std::string, double>::AddListener(ChooseDeviceModel::UpdateSecurityCodeEvent, listener);
    old.ClickOtherSystem();
    ASSERT_TRUE(BatchEnds());
    // Taken off before the new device acts, so later code events cannot reach the old model.
    Messenger<std::string, double>::RemoveListener(ChooseDeviceModel::UpdateSecurityCodeEvent, listener);
    ASSERT_EQ(old.Step, 4);
    // The length includes the spaces the code is displayed with; they are erased below before it
    // is typed.
    ASSERT_EQ(old.SecurityCode.size(), 14u);
    EXPECT_TRUE(old.CountDown());
    // The bound is loose enough that the time the test itself takes does not matter.
    EXPECT_GT(old.EffectiveTime, 590);
    std::string typed = old.SecurityCode;
    std::erase(typed, ' ');

    // The new device, another player on another account.
    social.id = "g-9";
    SignInAs("u2");
    ChooseDeviceModel fresh;
    fresh.ClickNewDevice();
    ASSERT_EQ(fresh.Step, 5);
    fresh.InputCode = "ZZZZZZZZZZZZ";
    fresh.ClickLinkDevice();
    ASSERT_TRUE(BatchEnds());
    EXPECT_EQ(DialogFront::shown->back().title, "Info");  // the server refuses a wrong code
    // The refused try leaves the model usable: the right code goes in without walking through the
    // steps again.
    fresh.InputCode = typed;
    fresh.ClickLinkDevice();
    ASSERT_TRUE(BatchEnds());
    ASSERT_EQ(PageController::shown->back().pageName, DeviceLinkReplies::ConfirmPageName);
    // Taken from the page itself, since this is the word the player is asked to repeat. One extra
    // character is enough to be turned down.
    const std::string word = PageController::shown->back().data["confirmText"];
    EXPECT_FALSE(DeviceLinkReplies::ConfirmTyped(word + "x"));
    EXPECT_TRUE(DeviceLinkReplies::ConfirmTyped(word));
    ASSERT_TRUE(BatchEnds());
    EXPECT_EQ(reloadsAs, (std::vector<std::string>{"u1"}));
    EXPECT_EQ(server->store().Find("u1")->profile["Linked"], 1);
    // The code is used up.
    auto confirmations = [] {
        return std::count_if(PageController::shown->begin(), PageController::shown->end(),
                             [](const auto& p) { return p.pageName == DeviceLinkReplies::ConfirmPageName; });
    };
    // The successful link already opened one confirmation page, so the count is compared rather
    // than expected to be zero.
    const auto before = confirmations();
    const size_t dialogs = DialogFront::shown->size();
    // Linking turned the client into u1, so the id is set back to try the spent code as the new
    // device's first player.
    Identifys::UserId("u2");
    Client::Request("LinkToOtherDevice", Json::array({typed}));
    ASSERT_TRUE(BatchEnds());
    EXPECT_EQ(confirmations(), before);
    ASSERT_GT(DialogFront::shown->size(), dialogs);
    EXPECT_EQ(DialogFront::shown->back().title, "Info");
}

}  // namespace
