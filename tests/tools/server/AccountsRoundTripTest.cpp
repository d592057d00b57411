// Binding a social account and switching to it from another device, against the real server.
#include <gtest/gtest.h>

#include "game/core/events/Messenger.h"
#include "game/data/records/UserProfile.h"
#include "game/data/texts/LanguageManager.h"
#include "game/online/binding/SocialAccountChecker.h"
#include "tests/game/online/support/FakeSocial.h"
#include "tests/game/online/support/OnlineTestSupport.h"
#include "tests/tools/server/ServerTestSupport.h"

namespace {

class AccountsRoundTrip : public online_test::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        UseSettings(false, "");
        world_->CreateObject("LanguageManager")
            ->AddComponent<LanguageManager>()
            ->Language(SupportedLanguage::English);
        server = std::make_unique<skserver::GameServer>(server_test::Options(serverDir));
        server->Start();
        UseServer(server->Url());
        SocialManager::inst().Use(&social);
        AccountReplies::Install();
        RPCModelServer::reloadSignIn.Install([this] { reloadsAs.push_back(Identifys::UserId()); });
        social.authed = true;
    }
    void TearDown() override {
        server.reset();
        OnlineTest::TearDown();
    }
    void SignInAs(const std::string& userId) {
        Identifys::UserId(userId);
        Client::RequestWithoutMask("LoginWithChannel", Json::array({"", "English", "3600"}));
        ASSERT_TRUE(BatchEnds());
    }
    // A new run of the app starts the checker.
    void RunTheCheck() {
        SocialAccountChecker::isChecked = false;
        world_->CreateObject("checker")->AddComponent<SocialAccountChecker>()->Start();
        ASSERT_TRUE(BatchEnds());
    }

    test_support::TempDir serverDir;
    std::unique_ptr<skserver::GameServer> server;
    online_test::FakeSocial social;
    std::vector<std::string> reloadsAs;
};

TEST_F(AccountsRoundTrip, ABoundProfileComesBackOnAnotherDevice) {
    SignInAs("u1");
    const int firstId = UserProfile::inst().id();
    RunTheCheck();
    ASSERT_FALSE(DialogFront::shown->empty());
    EXPECT_EQ(DialogFront::shown->back().title, "BindingAccount");
    int bound = 0;
    Callback<> listener([&] { ++bound; });
    Messenger<>::AddListener(AccountReplies::BindingSuccessEvent, listener);
    ASSERT_TRUE(DialogFront::Press(1));
    ASSERT_TRUE(BatchEnds());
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
    RunTheCheck();
    ASSERT_GT(DialogFront::shown->size(), dialogs);
    const std::string message = DialogFront::shown->back().message;
    EXPECT_NE(message.find("Player1"), std::string::npos) << message;
    ASSERT_TRUE(DialogFront::Press(1));
    EXPECT_EQ(reloadsAs, (std::vector<std::string>{"u1"}));
    SignInAs(Identifys::UserId());
    EXPECT_EQ(UserProfile::inst().id(), firstId);
    EXPECT_EQ(UserProfile::inst().SocialUserId(), "g-1");
    // Binding a social id that another profile holds takes nothing from it.
    SignInAs("u2");
    Client::Request("BindingAccount", Json::array({"g-1"}));
    ASSERT_TRUE(BatchEnds());
    EXPECT_EQ(server->store().Find("u1")->profile["SocialUserId"], "g-1");
    EXPECT_EQ(server->store().Find("u2")->profile.value("SocialUserId", ""), "");
}

}  // namespace
