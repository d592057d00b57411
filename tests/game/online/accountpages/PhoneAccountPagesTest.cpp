// The phone-number sign-in and registration pages: their input checks, which account-service call
// each step makes, and what each answer of the service shows or opens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/storage/PreferenceStore.h"
#include "game/data/local/Identifys.h"
#include "game/data/seams/PageController.h"
#include "game/online/accountpages/AccountPages.h"
#include "game/online/dispatch/RPCModelServer.h"
#include "game/online/userservice/UserManager.h"
#include "tests/game/data/records/RecordsTestSupport.h"
#include "tests/game/online/support/FakeSocial.h"

namespace {

using LeanCloud::UserManager;

// Drives the page models directly and plays the account service by hand. A call stays pending as a
// callback in one of UserManager's slots until Answer() completes it, while opened pages, hidden
// pages and dialogs are read from recorded lists.
class PhonePages : public records_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // Loopback, so calls may go; no frame runs, so none is answered but by the test.
        UserManager::inst()->url = "http://127.0.0.1:9/User/index.php";
        // The lambda reads the member on each call, so a test changes the scene just by setting
        // inSignIn.
        AccountPages::inSignInScene.Install([this] { return inSignIn; });
        // Notes the user id in force at the moment of the reload, which proves that the new id was
        // written before the reload was asked for.
        RPCModelServer::reloadSignIn.Install([this] { reloadsAs.push_back(Identifys::UserId()); });
        Identifys::UserId("u-device");
    }
    UserManager& Accounts() { return *UserManager::inst(); }
    // Null when no dialog was shown. The pointer leads into the list itself, so it is fetched anew
    // after anything that may change the list.
    const DialogFront::Dialog* Dialog() {
        return DialogFront::shown->empty() ? nullptr : &DialogFront::shown->back();
    }
    std::string LastShown() {
        return PageController::shown->empty() ? "" : PageController::shown->back().pageName;
    }
    // The mask is up when it was shown more often than hidden; each comparison adds 0 or 1.
    // Clearing only one of the two lists would skew the result, so a test that goes on using this
    // clears both or neither.
    bool MaskUp() {
        int shows = 0, hides = 0;
        for (const auto& p : *PageController::shown) shows += p.pageName == AccountPages::MaskPage;
        for (const auto& p : *PageController::hidden) hides += p == AccountPages::MaskPage;
        return shows > hides;
    }
    // The service's answer to the pending call of that kind.
    static void Answer(UserManager::Callback UserManager::*slot, bool success, const std::string& text) {
        // The slot is emptied before the callback runs, so a callback that starts another call of
        // the same kind can store its own there. Clearing the slot afterwards would wipe that new
        // call. The assertion below fails when no call of this kind was pending.
        auto callback = std::exchange(UserManager::inst()->*slot, nullptr);
        ASSERT_TRUE(callback);
        callback(success, text);
    }

    bool inSignIn = false;
    std::vector<std::string> reloadsAs;
    // Takes the channel's place only in the test that hands it to SocialManager.
    online_test::FakeSocial social;
};

TEST_F(PhonePages, TheSignInPageChecksBothFieldsAndCallsByItsType) {
    struct Case {
        const char* what;
        // Type 1 signs in and shows the guest button; type 2 binds and hides it.
        int type;
        std::string user, password;
        UserManager::Callback UserManager::*call;  // null: refused with the dialog
    } cases[] = {
        {"no password", 1, "13800138000", "", nullptr},
        {"no user name", 2, "", "secret", nullptr},
        {"sign in", 1, "13800138000", "secret", &UserManager::loginCallback},
        {"bind", 2, "13800138000", "secret", &UserManager::bindingUserCallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AccountLoginPageModel model;
        model.Open(c.type);
        EXPECT_EQ(model.GuestSignVisible(), c.type == 1);
        model.UserName(c.user);
        model.Password(c.password);
        // The model is new for each row but these lists are shared, so they are emptied before the
        // click. The checks below then see this row's dialog and pages alone.
        DialogFront::shown->clear();
        PageController::shown->clear();
        PageController::hidden->clear();
        model.RightButtonClick();
        if (!c.call) {
            ASSERT_NE(Dialog(), nullptr);
            EXPECT_EQ(Dialog()->message, "IncorrectUserNameOrPassword");
            EXPECT_EQ(Dialog()->buttons[0].text, "OK");
            // A refused click leaves the page open, so the player can correct the fields.
            EXPECT_TRUE(PageController::hidden->empty());
            continue;
        }
        // An accepted click swaps the login page for the mask, which stays until the service
        // answers.
        EXPECT_EQ(*PageController::hidden, std::vector<std::string>{AccountPages::LoginPage});
        EXPECT_TRUE(MaskUp());
        EXPECT_EQ(PageController::shown->back().data, (Json{{"depth", 1000}, {"block", true}}));
        // A filled slot is a pending call, and the slot tells which kind of call this type made.
        EXPECT_TRUE(Accounts().*c.call);
        // A failure arrives as a JSON array of code and message. It too must take the mask down,
        // or the player would be stuck behind it.
        Answer(c.call, false, R"(["0", "down"])");
        EXPECT_FALSE(MaskUp());
    }
}

TEST_F(PhonePages, ASignInReloadsAsTheAccountsUserAndAFailureOpensThePageAgain) {
    AccountLoginPageModel model;
    model.Open(1);
    model.UserName("13800138000");
    model.Password("secret");
    model.RightButtonClick();
    Answer(&UserManager::loginCallback, false, R"(["210", "wrong"])");
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->title, "Error");
    // Pressing the error dialog's button is what brings the page back, with the same type it was
    // opened with.
    DialogFront::Press(0);
    EXPECT_EQ(LastShown(), AccountPages::LoginPage);
    EXPECT_EQ(PageController::shown->back().data, (Json{{"type", 1}, {"block", true}}));
    EXPECT_TRUE(reloadsAs.empty());

    // Nothing is typed again: the model keeps the name and the password after a failed try. Were
    // they lost, the click would be refused and the next Answer would find no pending call.
    model.RightButtonClick();
    // On success the text is the user id itself, not an array.
    Answer(&UserManager::loginCallback, true, "u-42");
    EXPECT_EQ(reloadsAs, std::vector<std::string>{"u-42"});
    EXPECT_EQ(engine::Prefs::GetString(AccountPages::SignTypeKey), "OfficialAccount");
    EXPECT_FALSE(MaskUp());
}

TEST_F(PhonePages, GuestAndChannelSignInEachWriteTheirSignType) {
    AccountLoginPageModel model;
    model.Open(1);
    // A guest signs in under the device id, so a known value here is what the reload must run as.
    Identifys::DeviceId("dev-1");
    model.ClickGuestSign();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->message, "GuestSignTip");
    EXPECT_EQ(Dialog()->options, (Json{{"block", true}, {"closeVisible", false}}));
    EXPECT_TRUE(reloadsAs.empty());  // only the dialog's button signs in
    DialogFront::Press(0);
    EXPECT_EQ(reloadsAs, std::vector<std::string>{"dev-1"});
    EXPECT_EQ(engine::Prefs::GetString(AccountPages::SignTypeKey), "Guest");

    // The channel's sign-in: a failure offers a retry, which signs in again.
    SocialManager::inst().Use(&social);
    social.id = "g-7";
    model.ClickWeixin();
    EXPECT_EQ(Dialog()->message, "LoginFailed");
    EXPECT_EQ(Dialog()->buttons[0].text, "Retry");
    // The first attempt has already failed; the flag is raised before Retry is pressed, so the
    // second succeeds and the fake counts two in all.
    social.signInWorks = true;
    DialogFront::Press(0);
    EXPECT_EQ(social.authenticates, 2);
    // The list still holds the guest's reload from above; the failed attempt added none.
    EXPECT_EQ(reloadsAs, (std::vector<std::string>{"dev-1", "g-7"}));
    EXPECT_EQ(engine::Prefs::GetString(AccountPages::SignTypeKey), "Weixin");
}

TEST_F(PhonePages, TheCloseButtonsDoNothingInTheSignInScene) {
    for (bool signIn : {true, false}) {
        SCOPED_TRACE(signIn);
        inSignIn = signIn;
        PageController::hidden->clear();
        AccountLoginPageModel login;
        AccountRegisterAndResetPasswordModel reg;
        login.ClickClose();
        reg.ClickClose();
        // Two models and one hidden page from each close button; in the sign-in scene neither
        // hides anything.
        EXPECT_EQ(PageController::hidden->size(), signIn ? 0u : 2u);
    }
}

TEST_F(PhonePages, TheRegistrationAndResetStepsCheckTheirInput) {
    struct Case {
        const char* what;
        // Type 1 registers a number and shows the terms; type 2 resets a password and ignores
        // them.
        int type;
        // Step 1 takes the number and asks for a code; step 2 takes the code and the password.
        int step;
        std::string phone, code, password;
        bool agree;
        std::string message;                       // the refusal's message key; empty: no dialog
        UserManager::Callback UserManager::*call;  // the call made; null: none
        std::string cleared;                       // the field the dialog's button empties
    };
    // A row expects a dialog, a call or neither, but not both. The refused number differs from the
    // good one only in its second digit, so its length is not the cause. The codes of 5 and 7
    // characters stand on either side of the accepted 6, and "short" is one character less than
    // "secret".
    const Case cases[] = {
        {"terms not ticked", 1, 1, "13800138000", "", "", false, "ReadAndAgreeProtocol", nullptr, ""},
        {"no number: nothing", 1, 1, "", "", "", true, "", nullptr, ""},
        {"not a mobile number", 1, 1, "12800138000", "", "", true, "IncorrectPhoneNumber", nullptr,
         "PhoneNumber"},
        {"registration asks for a code", 1, 1, "13800138000", "", "", true, "",
         &UserManager::requestSMSCodeCallback, ""},
        {"a reset ignores the terms", 2, 1, "13800138000", "", "", false, "",
         &UserManager::requestPasswordResetBySmsCodeCallback, ""},
        {"a 5-character code", 1, 2, "13800138000", "12345", "secret", true, "IncorrectSMSCode", nullptr,
         "SMSCode"},
        {"a 7-character code", 1, 2, "13800138000", "1234567", "secret", true, "IncorrectSMSCode", nullptr,
         "SMSCode"},
        {"a 5-character password", 1, 2, "13800138000", "123456", "short", true, "IncorrectPassword", nullptr,
         "Password"},
        {"registration signs up", 1, 2, "13800138000", "123456", "secret", true, "",
         &UserManager::signUpCallback, ""},
        {"a reset resets", 2, 2, "13800138000", "123456", "secret", true, "",
         &UserManager::resetPasswordBySmsCodeCallback, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AccountRegisterAndResetPasswordModel model;
        model.Open(c.type, 1);
        EXPECT_EQ(model.ProtocolVisible(), c.type == 1);
        // Set by hand, so the second step can be tested without first going through the code
        // request.
        model.Step(c.step);
        model.PhoneNumber(c.phone);
        model.SMSCode(c.code);
        model.Password(c.password);
        model.AgreeProtocol(c.agree);
        DialogFront::shown->clear();
        // Counts pending calls of every kind, so the difference below also exposes an extra call
        // that the row does not expect.
        const size_t before = Accounts().InFlight();
        model.ClickRight();
        EXPECT_EQ(Dialog() ? Dialog()->message : "", c.message);
        if (!c.message.empty()) {
            // "Ok" for the password only, "OK" elsewhere: each its own key.
            EXPECT_EQ(Dialog()->buttons[0].text, c.message == "IncorrectPassword" ? "Ok" : "OK");
            // The button comes before the fields are read, because it is what empties the wrong
            // one.
            DialogFront::Press(0);
            // A row that clears no field gets "" here from the start, so the check below says
            // something only for the three named fields.
            const std::string left = c.cleared == "PhoneNumber" ? model.PhoneNumber()
                                     : c.cleared == "SMSCode"   ? model.SMSCode()
                                     : c.cleared == "Password"  ? model.Password()
                                                                : "";
            EXPECT_EQ(left, "") << c.cleared;
        }
        EXPECT_EQ(Accounts().InFlight() - before, c.call ? 1u : 0u);
        if (c.call) {
            EXPECT_TRUE(MaskUp());
            // Completing the call leaves its slot empty for the next row. The page lists are not
            // cleared in this loop, so the mask's shows and hides have to balance over all rows,
            // not just this one.
            Answer(c.call, false, R"(["0", "down"])");
        }
        EXPECT_FALSE(MaskUp());
    }
}

TEST_F(PhonePages, TheSameNumberWithinTheMinuteSkipsTheRequestUntilThePageOpensAgain) {
    AccountRegisterAndResetPasswordModel model;
    model.Open(1, 1);
    model.PhoneNumber("13800138000");
    model.ClickRight();
    // A successful answer opens the second step and starts the count of 60 seconds.
    Answer(&UserManager::requestSMSCodeCallback, true, "");
    EXPECT_EQ(model.Step(), 2);
    EXPECT_EQ(model.SMSCodeResendTime(), 60);
    model.ClickBack();
    EXPECT_EQ(model.Step(), 1);
    // The number is the same and the count still runs, so the click goes straight to step 2; an
    // empty slot proves that nothing was requested.
    model.ClickRight();
    EXPECT_EQ(model.Step(), 2);
    EXPECT_FALSE(Accounts().requestSMSCodeCallback);
    // A resend inside the minute only logs; the countdown reaches the resend text at zero.
    model.ClickResend();
    EXPECT_FALSE(Accounts().requestSMSCodeCallback);
    // Starting from 1 saves sixty ticks: one CountDown() brings it to 0.
    model.SMSCodeResendTime(1);
    model.CountDown();
    EXPECT_EQ(model.SMSCodeResendTime(), 0);
    // The text lags the number by one tick: the tick that reaches 0 leaves this text, and the
    // following one replaces it.
    const std::string atZero = model.ResendText();
    model.CountDown();
    EXPECT_NE(model.ResendText(), atZero);  // "ResendSMSCode" from then on
    model.ClickResend();
    EXPECT_TRUE(Accounts().requestSMSCodeCallback);
    Answer(&UserManager::requestSMSCodeCallback, true, "");
    EXPECT_EQ(model.SMSCodeResendTime(), 60);

    model.Open(1, 1);  // the timer stays, the number is forgotten
    EXPECT_EQ(model.SMSCodeResendTime(), 60);
    // What Open forgets is the number the last code went to, not the field. An empty field would
    // make no call, yet this click requests a code without the number being typed again, although
    // 60 seconds remain.
    model.ClickRight();
    EXPECT_TRUE(Accounts().requestSMSCodeCallback);
}

TEST_F(PhonePages, ARegistrationEndsWithTheSignInPageThereAndABindingElsewhere) {
    struct Case {
        bool inSignIn;
        // Only the number of entries is used below: more than one means that a binding follows the
        // password step.
        std::vector<std::string> calls;  // after the sign-up
        std::string message;             // the last dialog
        std::string opens;               // what its button opens
    } cases[] = {
        {true, {"UpdatePassword"}, "RegisterSuccess", AccountPages::LoginPage},
        {false, {"UpdatePassword", "BindingUser"}, "BindingSuccess", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inSignIn);
        inSignIn = c.inSignIn;
        // Both lists are emptied together, so the mask count of this row starts at zero.
        PageController::shown->clear();
        PageController::hidden->clear();
        AccountRegisterAndResetPasswordModel model;
        model.Open(1, 2);
        model.Step(2);
        model.PhoneNumber("13800138000");
        model.SMSCode("123456");
        model.Password("secret");
        model.ClickRight();
        // The signed-up account is put in place before the answer, because the answer leads
        // straight on to the password step.
        Accounts().user = std::make_shared<LeanCloud::AVUser>();
        Accounts().user->objectId = "acc-1";
        Accounts().user->password = "chosen-by-service";
        Answer(&UserManager::signUpCallback, true, "");
        EXPECT_TRUE(MaskUp());  // kept for the password
        // The password step fails once and is retried.
        Answer(&UserManager::updatePasswordCallback, false, R"(["1", "busy"])");
        ASSERT_NE(Dialog(), nullptr);
        ASSERT_EQ(Dialog()->buttons.size(), 2u);
        EXPECT_EQ(Dialog()->buttons[1].text, "Retry");
        // Button 1 repeats the password call, which fills the slot that the next Answer empties.
        DialogFront::Press(1);
        EXPECT_TRUE(MaskUp());
        Answer(&UserManager::updatePasswordCallback, true, "");
        // Outside the sign-in scene the binding is the last link of the chain, and the mask comes
        // down only after its answer.
        if (c.calls.size() > 1) Answer(&UserManager::bindingUserCallback, true, "u-device");
        EXPECT_FALSE(MaskUp());
        EXPECT_EQ(Dialog()->message, c.message);
        // Cleared so that LastShown() tells only what the button opens; "" means that it opens
        // nothing.
        PageController::shown->clear();
        DialogFront::Press(0);
        EXPECT_EQ(LastShown(), c.opens);
        if (!c.opens.empty()) {
            EXPECT_EQ(PageController::shown->back().data, (Json{{"type", 2}, {"block", true}}));
        }
        EXPECT_EQ(engine::Prefs::GetString(AccountPages::SignTypeKey), "");  // a binding here writes none
    }
}

TEST_F(PhonePages, TheServicesFailuresInformAndAResetLeadsBackToSignIn) {
    AccountRegisterAndResetPasswordModel model;
    model.Open(2, 1);
    model.PhoneNumber("13800138000");
    model.ClickRight();
    Answer(&UserManager::requestPasswordResetBySmsCodeCallback, false, R"(["213", "no such number"])");
    ASSERT_NE(Dialog(), nullptr);
    // A single button: this failure only informs, whereas the password step of a registration also
    // offers a retry.
    EXPECT_EQ(Dialog()->buttons.size(), 1u);
    EXPECT_EQ(model.Step(), 1);
    EXPECT_FALSE(MaskUp());

    // The failure left the model on step 1 with its number kept, so the same click simply asks
    // again.
    model.ClickRight();
    Answer(&UserManager::requestPasswordResetBySmsCodeCallback, true, "");
    model.SMSCode("123456");
    model.Password("secret");
    // The success has moved the model to step 2, so this click sends the reset and not another
    // code request.
    model.ClickRight();
    Answer(&UserManager::resetPasswordBySmsCodeCallback, true, "");
    EXPECT_EQ(Dialog()->message, "ResetPasswordSuccess");
    EXPECT_EQ(Dialog()->buttons[0].text, "Ok");
    DialogFront::Press(0);
    EXPECT_EQ(LastShown(), AccountPages::LoginPage);
    EXPECT_EQ(PageController::shown->back().data, (Json{{"type", 1}, {"block", false}}));
}

}  // namespace
