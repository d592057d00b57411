/*
 * Tests how a store account gets bound to the player's profile: the check at start, the dialogs
 * raised by server replies, the switch to another user id, and the helpers for phone numbers and
 * error texts. Server replies are played through RPCModelServer::Call by method name, the player's
 * answers through DialogFront::Press with a button index, and outgoing requests are read from the
 * sent list. A hook takes the place of the sign-in scene and notes which user id is in force at
 * each reload.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/World.h"
#include "game/core/events/Messenger.h"
#include "game/data/local/Identifys.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/PageController.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/texts/LanguageManager.h"
#include "game/online/accounts/SocialManager.h"
#include "game/online/binding/AccountUtils.h"
#include "game/online/binding/SocialAccountChecker.h"
#include "game/online/client/Client.h"
#include "game/online/dispatch/RPCModelServer.h"
#include "tests/game/data/records/RecordsTestSupport.h"
#include "tests/game/online/support/FakeSocial.h"

namespace {

class Binding : public records_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // The flag is static and would carry over from an earlier test, in which case the checker
        // would ask nothing.
        SocialAccountChecker::isChecked = false;
        SocialManager::inst().Use(&social);
        AccountReplies::Install();
        // The id is read at the moment of the reload, so a test also proves that the new id was in
        // place before the scene was asked to reload.
        RPCModelServer::reloadSignIn.Install([this] { reloadsAs.push_back(Identifys::UserId()); });
        Identifys::DeviceId("device-1");
        Identifys::UserId("u1");
        // {0} and {1} are filled in by the caller. Texts that are not loaded here, such as
        // BindingAccount, are expected by the tests to appear as their bare names.
        world_->CreateObject("LanguageManager")
            ->AddComponent<LanguageManager>()
            ->LoadLanguage(
                R"({"BindingGooglePlayConfirm": "Bind it?", "SwitchGooglePlayBindingDataWarnTitle": "Switch?",
                "SwitchGooglePlayBindingDataWarnMsg": "{0} at level {1}", "E7": "code seven text"})");
        UsePlatform("GooglePlay");
    }
    // Writes a config file naming the platform and points the manager to it. A manager that
    // already exists is destroyed at once, or the platform it was built with would stay in use.
    void UsePlatform(const std::string& platform) {
        const auto path = dir_ / ("GameConfig-" + platform + ".json");
        std::ofstream(path) << R"({"platformConfigs": [{"platform": "Official"}, {"platform": "AppStore"},
            {"platform": "GooglePlay"}, {"platform": "China"}, {"platform": "Amazon"}], "currentPlatform": ")"
                            << platform << "\"}";
        GameConfigManager::AssetPath(path.string());
        if (GameConfigManager::Exist())
            engine::World::DestroyImmediate(GameConfigManager::inst()->gameObject());
    }
    // Start is called by hand, so the check runs at once and no frame is needed.
    void StartChecker() { world_->CreateObject("checker")->AddComponent<SocialAccountChecker>()->Start(); }
    // Counts the requests with exactly this method name; each comparison adds 0 or 1.
    int Sent(const std::string& method) {
        int n = 0;
        for (const auto& s : sent) n += s.method == method;
        return n;
    }

    online_test::FakeSocial social;
    std::vector<std::string> reloadsAs;
};

TEST_F(Binding, TheCheckAsksOnlyStoreBuildsWhoseSocialIdIsNotTheBoundOne) {
    struct Case {
        std::string platform;
        bool authed;
        std::string boundId;  // the profile's id of that platform
        bool signInWorks;
        int checkAccounts;
    } cases[] = {
        {"Official", true, "", false, 0},                                                //
        {"China", true, "", false, 0},                                                   //
        {"GooglePlay", true, "other", false, 1}, {"GooglePlay", true, "g-1", false, 0},  // already bound here
        {"GooglePlay", true, "G-1", false, 1},  // the comparison is case-sensitive
        {"AppStore", true, "", false, 1},       //
        {"Amazon", true, "", false, 1},         //
        {"GooglePlay", false, "", true, 1},     // signs in first, then checks
        {"GooglePlay", false, "", false, 0},    // a failed sign-in sends nothing
    };
    for (const Case& c : cases) {
        UsePlatform(c.platform);
        // Must be cleared for each row: one row's check leaves the flag set, and the next checker
        // would then send nothing whatever its platform.
        SocialAccountChecker::isChecked = false;
        sent.clear();
        social.authed = c.authed;
        social.signInWorks = c.signInWorks;
        // All three ids get the same value, so a row needs only one boundId, whichever platform it
        // selects.
        UserProfile::inst().GooglePlayId(c.boundId);
        UserProfile::inst().GameCenterId(c.boundId);
        UserProfile::inst().AmazonId(c.boundId);
        StartChecker();
        EXPECT_EQ(Sent("CheckAccount"), c.checkAccounts) << c.platform << " " << c.boundId;
        // sent was emptied for this row, and back() needs at least one element, so rows that
        // expect no request skip these checks.
        if (c.checkAccounts) {
            EXPECT_EQ(sent.back().values, Json::array({"g-1"}));
            EXPECT_TRUE(sent.back().withMask);
        }
    }
}

TEST_F(Binding, TheCheckRunsOncePerRunEvenAfterAFailedSignIn) {
    social.signInWorks = false;
    StartChecker();
    EXPECT_EQ(social.authenticates, 1);
    social.signInWorks = true;
    // Signing in would work by now, but the first start has used up the check, so the count of
    // sign-in attempts stays at 1.
    StartChecker();
    EXPECT_EQ(social.authenticates, 1);
    EXPECT_EQ(Sent("CheckAccount"), 0);
    EXPECT_TRUE(SocialAccountChecker::isChecked);
}

TEST_F(Binding, ATutorialStageHoldsTheCheckBackWithoutUsingItUp) {
    SocialAccountChecker::tutorialWorking.Install([] { return true; });
    social.authed = true;
    StartChecker();
    EXPECT_EQ(Sent("CheckAccount"), 0);
    // The flag has to stay false, so that a checker started after the tutorial can still ask.
    EXPECT_FALSE(SocialAccountChecker::isChecked);
}

TEST_F(Binding, TheRecommendationBindsOnlyWhileSignedInAndCancelSignsOut) {
    social.authed = true;
    RPCModelServer::Call("RecommendToBinding", Json{{"UserAlias", "Ann"}});
    ASSERT_EQ(DialogFront::shown->size(), 1u);
    const auto& d = DialogFront::shown->back();
    EXPECT_EQ(d.title, "BindingAccount");
    EXPECT_EQ(d.message, "Bind it?");
    EXPECT_EQ(UserProfile::inst().UserAlias(), "Ann");
    // Button 1 confirms and button 0 cancels. The id sent is that of the signed-in social account,
    // g-1.
    ASSERT_TRUE(DialogFront::Press(1));
    EXPECT_EQ(Sent("BindingAccount"), 1);
    EXPECT_EQ(sent.back().values, Json::array({"g-1"}));

    // With nobody signed in, confirming sends nothing, so the count below is still the 1 from the
    // first half.
    social.authed = false;
    RPCModelServer::Call("RecommendToBinding", Json::object());
    ASSERT_TRUE(DialogFront::Press(1));
    EXPECT_EQ(Sent("BindingAccount"), 1);
    ASSERT_TRUE(DialogFront::Press(0));
    EXPECT_EQ(social.logouts, 1);
}

TEST_F(Binding, BindingSuccessImportsAndTellsTheDeviceLinkPage) {
    int heard = 0;
    Callback<> listener([&] { ++heard; });
    Messenger<>::AddListener(AccountReplies::BindingSuccessEvent, listener);
    RPCModelServer::Call("BindingSuccess", Json{{"UserAlias", "Bea"}});
    // Messenger is static and the listener refers to a local counter, so it is removed before the
    // checks and before the counter goes out of scope.
    Messenger<>::RemoveListener(AccountReplies::BindingSuccessEvent, listener);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(UserProfile::inst().UserAlias(), "Bea");
}

TEST_F(Binding, TheBoundProfileIsOfferedAndOkSwitchesToItThroughTheSignInScene) {
    // Exp arrives as text here. 150 lies between 100, where level 2 begins, and 300, where level 3
    // begins, so the message names level 2.
    RPCModelServer::Call("SwitchBindingData", Json{{"UserId", "u2"}, {"UserAlias", "Cid"}, {"Exp", "150"}});
    ASSERT_EQ(DialogFront::shown->size(), 1u);
    EXPECT_EQ(DialogFront::shown->back().title, "Switch?");
    EXPECT_EQ(DialogFront::shown->back().message, "Cid at level 2");
    EXPECT_NE(UserProfile::inst().UserAlias(), "Cid");  // not imported from this reply
    // Made under the old user before the switch is confirmed. The empty store at the end shows
    // that such a request is not carried over to the new user.
    Client::Request("PurchaseProps", Json::array({"P1"}));
    ASSERT_TRUE(DialogFront::Press(1));
    EXPECT_EQ(reloadsAs, (std::vector<std::string>{"u2"}));
    EXPECT_TRUE(Client::StoredRequests().empty());
}

TEST_F(Binding, RepliesThatAreNoObjectAreIgnored) {
    // Null, a bare string and an array: only a JSON object counts as a reply, even though two of
    // these contain a user id.
    for (const Json& params : {Json(), Json("u2"), Json::array({"u2"})}) {
        RPCModelServer::Call("SwitchBindingData", params);
        RPCModelServer::Call("SwitchAccountSuccess", params);
    }
    EXPECT_TRUE(DialogFront::shown->empty());
    EXPECT_TRUE(reloadsAs.empty());
}

TEST_F(Binding, SwitchAccountReloadsTheSignInSceneUnderTheNewId) {
    struct Case {
        std::optional<std::string> id;
        std::vector<std::string> reloadsAs;
    } cases[] = {
        {"u9", {"u9"}},
        {std::nullopt, {"device-1"}},  // the stored id is forgotten: the device id speaks
        {"", {"device-1"}},
        {"../evil", {}},  // no plain file name: refused, nothing changes
    };
    for (const Case& c : cases) {
        // Each row starts from u1 again, because the row before may have replaced or forgotten the
        // stored id.
        Identifys::UserId("u1");
        reloadsAs.clear();
        // The first row covers the way in from the server reply. The others call the function
        // directly, which lets them pass no id at all.
        if (c.id && *c.id == "u9")
            RPCModelServer::Call("SwitchAccountSuccess", Json{{"UserId", "u9"}});
        else
            AccountUtils::SwitchAccount(c.id);
        EXPECT_EQ(reloadsAs, c.reloadsAs) << c.id.value_or("null");
    }
    // Holds because the refused id is the last row: u1, set at its start, is still stored. A row
    // added after it would change this result.
    EXPECT_EQ(Identifys::UserId(), "u1");
}

// The rows fit a match from the start of the text: one or more 1s, an ASCII digit from 3 to 8,
// then nine decimal digits of any script. 13800138000 is 1, 3 and the nine digits 800138000, while
// 1380013800x has only eight digits after the 3 and fails. What follows a full match does not
// matter.
TEST_F(Binding, MobileNumbersMatchAtTheStartWithAnyDecimalDigits) {
    const std::pair<std::string, bool> cases[] = {
        {"13800138000", true},
        {"113800138000", true},            // a second leading 1
        {"138001380001", true},            // more digits after the match
        {"1380013800x", false},            // ten digits, then something else
        {"1380013800", false},             // ten digits
        {"12800138000", false},            // second digit 2
        {"19800138000", false},            // second digit 9
        {"", false},                       //
        {"23800138000", false},            //
        {"13٨٠٠١٣٨٠٠٠", true},             // Arabic-Indic digits after "13"
        {"1３８００１３８０００", false},  // the "[3-8]" is ASCII only
        {"13８００１３８０００", true},    // full-width digits count as \d
        {"138 0013 8000", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(AccountUtils::IsPhoneNumber(text), expected) << text;
    // The function judges a whole code point. In the rows above such a digit takes several bytes
    // of the string, so the text has to be decoded before its digits can be judged.
    EXPECT_TRUE(AccountUtils::IsDecimalDigit(U'٩'));
    EXPECT_FALSE(AccountUtils::IsDecimalDigit(U'²'));  // a digit, but no decimal digit
    // The slash comes directly before 0 in ASCII, so this checks the lower edge of the range.
    EXPECT_FALSE(AccountUtils::IsDecimalDigit(U'/'));
}

// The error text should be a JSON array of code and message. With code 0 or 1 the message is shown
// as it came, while E7 is looked up in the language texts from SetUp and its own message is
// ignored. Anything else gets a fixed dialog, and the two functions differ in which one.
TEST_F(Binding, AccountServiceErrorsShowTheirDialogs) {
    struct Case {
        std::string text;
        // Chooses the variant that offers Cancel and Retry when the text can be read; for
        // unreadable text it too shows a lone OK.
        bool second;
        std::string title, message;
        std::vector<std::string> buttons;
    } cases[] = {
        {R"(["1", "Server says no"])", false, "Error", "Server says no", {"OK"}},
        {R"(["0", "Timed out"])", false, "Error", "Timed out", {"OK"}},
        {R"(["E7", "ignored"])", false, "Error", "code seven text", {"OK"}},
        {"not json", false, "Error", "WrongUserNameOrPassword", {"OK"}},
        {R"({"code": "1"})", false, "Error", "WrongUserNameOrPassword", {"OK"}},
        {R"(["1", "Server says no"])", true, "Error", "Server says no", {"Cancel", "Retry"}},
        {R"(["E7", "x"])", true, "Error", "code seven text", {"Cancel", "Retry"}},
        {"HTTP 500", true, "ConnectFailed", "ConnectFailedMsg", {"OK"}},
    };
    for (const Case& c : cases) {
        int called = 0;
        auto callback = [&] { ++called; };
        if (c.second)
            AccountUtils::ShowLeanCloudErrorMsg2(c.text, callback);
        else
            AccountUtils::ShowLeanCloudErrorMsg(c.text, callback);
        const auto& d = DialogFront::shown->back();
        EXPECT_EQ(d.title, c.title) << c.text;
        EXPECT_EQ(d.message, c.message) << c.text;
        std::vector<std::string> buttons;
        for (const auto& b : d.buttons) buttons.push_back(b.text);
        EXPECT_EQ(buttons, c.buttons) << c.text;
        EXPECT_EQ(d.options, (Json{{"block", true}, {"closeVisible", false}}));
        // The callback sits on the last button: "OK" or "Retry"; "Cancel" has none.
        if (c.buttons.size() == 2) {
            DialogFront::Press(0);
            EXPECT_EQ(called, 0) << c.text;
        }
        // The last index is 0 for a lone OK and 1 for Retry. With two buttons, Cancel was pressed
        // first and must have left the counter at 0.
        DialogFront::Press(c.buttons.size() - 1);
        EXPECT_EQ(called, 1) << c.text;
    }
}

}  // namespace
