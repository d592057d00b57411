/*
 * Runs two account pages: one signs in, or binds the current profile to a phone-number account;
 * the other registers or resets a password by SMS code. The data a page is brought in with goes
 * from its logic to its model, which sets texts and mode. Button clicks then make the model check
 * the input and call the account service under a mask, and the answer arrives in a callback that
 * reports an error, goes on to the next call or opens the login page again. Whether the sign-in
 * scene is current decides if the pages can be closed and if a fresh account is also bound to the
 * current profile.
 */
#include "game/online/accountpages/AccountPages.h"

#include <functional>

#include "engine/storage/PreferenceStore.h"
#include "game/core/base/MyDebug.h"
#include "game/data/local/Identifys.h"
#include "game/data/seams/PageController.h"
#include "game/data/texts/LanguageManager.h"
#include "game/online/accounts/SocialManager.h"
#include "game/online/binding/AccountUtils.h"
#include "game/online/dispatch/RPCModelServer.h"
#include "game/online/userservice/UserManager.h"
#include "game/ui/binding/DataContext.h"

SK_REGISTER(AccountLoginPageLogic) {}
SK_REGISTER(AccountRegisterAndResetPasswordPageLogic) {
    // Awake passes this same name to InvokeRepeating, so both strings must change together.
    t.Message("CountDown", &AccountRegisterAndResetPasswordPageLogic::CountDown);
}
WEFT_REGISTER(AccountLoginPageModel);
WEFT_REGISTER(AccountRegisterAndResetPasswordModel);

using MyDebug::Debug;

namespace {

std::string T(const std::string& key) {
    return LanguageManager::Text(key);
}

std::string LeftTime(int seconds) {
    return LanguageManager::Text("SMSCodeLeftTime", {engine::FormatArg(seconds)});
}

LeanCloud::UserManager& Accounts() {
    return *LeanCloud::UserManager::inst();
}

// Characters, not bytes: a code typed with full-width digits still counts six.
size_t Length(const std::string& s) {
    // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx). A full-width digit
    // takes three bytes, two of them continuations, so six such digits are 18 bytes and give 6.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// For dialogs that must be answered with their button.
const Json kBlockNoClose = Json{{"block", true}, {"closeVisible", false}};

// An answer of the account service: the mask goes, and a failure is logged and told (with the
// dialog that offers `retry` when there is one). True for a failure.
bool Failed(bool success, const std::string& msg, std::function<void()> retry = nullptr) {
    // Taken down on success too, so a caller that goes on to another service call has to raise the
    // mask again.
    AccountPages::HideMask();
    if (success) return false;
    Debug::LogError(msg);
    if (retry)
        AccountUtils::ShowLeanCloudErrorMsg2(msg, std::move(retry));
    else
        AccountUtils::ShowLeanCloudErrorMsg(msg, nullptr);
    return true;
}

}  // namespace

void AccountPages::ShowMask() {
    PageController::ShowPopPage(MaskPage, Json{{"depth", 1000}, {"block", true}});
}

void AccountPages::HideMask() {
    PageController::HidePage(MaskPage);
}

void AccountPages::SignInAs(const std::string& userId, const std::string& signType) {
    // Both values are stored before the reload, so that the reloaded scene starts as the new user.
    Identifys::UserId(userId);
    engine::Prefs::SetString(SignTypeKey, signType);
    RPCModelServer::reloadSignIn();
}

void AccountPages::OpenLogin(int type, bool block) {
    PageController::ShowPopPage(LoginPage, Json{{"type", type}, {"block", block}});
}

// ---- sign-in page -----------------------------------------------------------------------------------

void AccountLoginPageModel::Open(int type) {
    pageType = type;
    Title(T(type == 1 ? "Login" : "Binding"));
    RightButtonText(T(type == 1 ? "Login" : "JustBinding"));
    GuestSignVisible(type == 1);
}

void AccountLoginPageModel::RightButtonClick() {
    if (UserName().empty() || Password().empty()) {
        DialogFront::Show("Error", "IncorrectUserNameOrPassword", "OK", nullptr);
        return;
    }
    // The page goes before the call, so each failure path has to open it again: type 1 through
    // OpenLogin, type 2 through the retry in BindingCompleted.
    PageController::HidePage(AccountPages::LoginPage);
    AccountPages::ShowMask();
    if (pageType == 1) {
        Accounts().Login(UserName(), Password(), [](bool success, const std::string& text) {
            AccountPages::HideMask();
            if (success)
                AccountPages::SignInAs(text, "OfficialAccount");
            else
                AccountUtils::ShowLeanCloudErrorMsg(text, [] { AccountPages::OpenLogin(1, true); });
        });
    } else {
        // Type 2 keeps the current user id and attaches the account to it, so success needs no
        // SignInAs and no reload.
        Accounts().BindingUser(
            UserName(), Password(), Identifys::UserId(),
            [this](bool success, const std::string& text) { BindingCompleted(success, text); });
    }
}

void AccountLoginPageModel::BindingCompleted(bool success, const std::string& txt) {
    if (Failed(success, txt, [] { PageController::ShowPopPage(AccountPages::LoginPage, Json{{"type", 2}}); }))
        return;
    engine::Prefs::SetString(AccountPages::SignTypeKey, "OfficialAccount");
    DialogFront::Show("Info", "BindingSuccess", "OK", nullptr);
}

void AccountLoginPageModel::ToRegisterPage(int type) {
    PageController::HidePage(AccountPages::LoginPage);
    // The page's own type travels along as fromType, so the way back opens the login page in the
    // same mode: a player who came from binding (2) returns to binding.
    PageController::ShowPopPage(AccountPages::RegisterPage,
                                Json{{"type", type}, {"block", true}, {"fromType", pageType}});
}

void AccountLoginPageModel::ClickGuestSign() {
    PageController::HidePage(AccountPages::LoginPage);
    // The device id serves as the guest's user id. The login page is already hidden here, so the
    // dialog has no close button and OK leads on to the sign-in.
    DialogFront::Show(
        "FriendlyTip", "GuestSignTip", "OK", [] { AccountPages::SignInAs(Identifys::DeviceId(), "Guest"); },
        kBlockNoClose);
}

void AccountLoginPageModel::ClickClose() {
    if (!AccountPages::inSignInScene()) PageController::HidePage(AccountPages::LoginPage);
}

void AccountLoginPageModel::ClickWeixin() {
    SocialManager::inst().Authenticate([this](bool success, const std::string& text) {
        // The login page stays up during this call. A failure offers only Retry, which starts the
        // whole authentication again.
        if (success)
            AccountPages::SignInAs(text, "Weixin");
        else
            DialogFront::Show(
                "Error", "LoginFailed", "Retry", [this] { ClickWeixin(); }, kBlockNoClose);
    });
}

void AccountLoginPageLogic::Awake() {
    // Before the root context wakes, or it takes the page itself.
    if (auto* root = GetComponent<Weft::WidgetRootContext>()) root->SetContext(&model);
    BasePage::Awake();
}

void AccountLoginPageLogic::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    // A bring-in without a type means sign-in.
    model.Open(data->GetOr<int>("type", 1));
}

// ---- registration and reset page --------------------------------------------------------------------

void AccountRegisterAndResetPasswordModel::Open(int type, int fromType) {
    // Forgetting the number makes a reopened page request a code again, even while the countdown
    // of the last one still runs; resendTime_ itself is left alone.
    LastPhoneNumber.clear();
    pageType = type;
    fromPageType = fromType;
    Title(T(type == 1 ? "QuikSignUp" : "ResetPassword"));
    ProtocolVisible(type == 1);
    BackButtonVisible(true);
    LeftButtonText(T("Back"));
    RightButtonText(T("NextStep"));
    Step(1);
    AgreeProtocol(true);
    SMSCode("");
    Password("");
}

void AccountRegisterAndResetPasswordModel::ClickRight() {
    // Checked at both steps, since the box can be cleared between them. Password reset hides the
    // box and skips the check.
    if (Registration() && !AgreeProtocol()) {
        DialogFront::Show("Info", "ReadAndAgreeProtocol", "OK", nullptr);
        return;
    }
    if (Step() == 1) {
        const std::string number = PhoneNumber();
        if (number.empty()) return;
        if (!AccountUtils::IsPhoneNumber(number)) {
            DialogFront::Show("Error", "IncorrectPhoneNumber", "OK", [this] { PhoneNumber(""); });
            return;
        }
        // Back to step 1 and on again with the same number reuses the code already sent. With 45
        // seconds left the page goes straight to step 2 and shows 45; with another number, or at
        // 0, a new code is requested.
        if (number == LastPhoneNumber && resendTime_ >= 1) {
            ToStep2();
            return;
        }
        LastPhoneNumber = number;
        AccountPages::ShowMask();
        auto done = [this](bool success, const std::string& msg) { SendSMSCodeCompleted(success, msg); };
        if (Registration())
            Accounts().RequestSMSCodeForRegister(number, done);
        else
            Accounts().RequestPasswordResetBySMSCode(number, done);
        return;
    }
    if (Length(SMSCode()) != 6) {
        DialogFront::Show("Error", "IncorrectSMSCode", "OK", [this] { SMSCode(""); });
        return;
    }
    if (Length(Password()) < 6) {
        DialogFront::Show("Error", "IncorrectPassword", "Ok", [this] { Password(""); });
        return;
    }
    PageController::HidePage(AccountPages::RegisterPage);
    AccountPages::ShowMask();
    // Registration sends only the number and the code here; the typed password follows in
    // UpdatePassword. A reset sends the code with the new password and no number.
    if (Registration())
        Accounts().QuikSignUp(PhoneNumber(), SMSCode(), [this](bool success, const std::string& msg) {
            QuikSignUpCompleted(success, msg);
        });
    else
        Accounts().ResetPasswordBySMSCode(
            SMSCode(), Password(),
            [this](bool success, const std::string& msg) { ResetPasswordCompleted(success, msg); });
}

void AccountRegisterAndResetPasswordModel::ToStep2() {
    ResendText(LeftTime(resendTime_));
    LeftButtonText(T("Back"));
    RightButtonText(T("Commit"));
    Step(2);
}

void AccountRegisterAndResetPasswordModel::ClickBack() {
    if (Step() == 1) {
        PageController::HidePage(AccountPages::RegisterPage);
        AccountPages::OpenLogin(fromPageType, AccountPages::inSignInScene());
        return;
    }
    // Back from step 2 keeps the number, LastPhoneNumber and the running countdown, which
    // ClickRight needs to skip a second request.
    Step(1);
    LeftButtonText(T("Back"));
    RightButtonText(T("NextStep"));
}

void AccountRegisterAndResetPasswordModel::ClickResend() {
    // Holds until the countdown reaches 0, whichever step is showing.
    if (resendTime_ > 0) {
        Debug::Log(std::string("太频繁"));
        return;
    }
    Accounts().RequestSMSCode(PhoneNumber(), [this](bool success, const std::string& msg) {
        ResendSMSCodeCompleted(success, msg);
    });
    AccountPages::ShowMask();
}

void AccountRegisterAndResetPasswordModel::ClickClose() {
    if (!AccountPages::inSignInScene()) PageController::HidePage(AccountPages::RegisterPage);
}

void AccountRegisterAndResetPasswordModel::CountDown() {
    // The tick from 1 to 0 still shows 0 seconds left; the resend text comes one tick later and is
    // set again on each tick while the count stays at 0.
    if (resendTime_ <= 0) {
        ResendText(T("ResendSMSCode"));
        return;
    }
    --resendTime_;
    ResendText(LeftTime(resendTime_));
}

void AccountRegisterAndResetPasswordModel::SendSMSCodeCompleted(bool success, const std::string& msg) {
    if (Failed(success, msg)) return;
    // Set before ToStep2, which prints this value, so step 2 opens with 60 seconds left.
    resendTime_ = ResendSeconds;
    ToStep2();
}

void AccountRegisterAndResetPasswordModel::ResendSMSCodeCompleted(bool success, const std::string& msg) {
    // The page is already at step 2, so only the countdown and its text start over.
    if (Failed(success, msg)) return;
    resendTime_ = ResendSeconds;
    ResendText(LeftTime(ResendSeconds));
}

void AccountRegisterAndResetPasswordModel::QuikSignUpCompleted(bool success, const std::string& msg) {
    if (!success) {
        // Called on failure only: on success it would take down the mask that the password update
        // still needs.
        Failed(success, msg);
        return;
    }
    // The service chose a password; the typed one replaces it, under the same mask.
    UpdatePassword();
}

void AccountRegisterAndResetPasswordModel::UpdatePassword() {
    // The old password comes from the account service's current user; without one it is sent
    // empty.
    const auto& user = Accounts().user;
    Accounts().UpdatePassword(
        user ? user->password : std::string(), Password(),
        [this](bool success, const std::string& msg) { UpdatePasswordCompleted(success, msg); });
}

void AccountRegisterAndResetPasswordModel::BindUser() {
    Accounts().BindingUser(
        PhoneNumber(), Password(), Identifys::UserId(),
        [this](bool success, const std::string& msg) { BindingUserCompleted(success, msg); });
}

void AccountRegisterAndResetPasswordModel::UpdatePasswordCompleted(bool success, const std::string& msg) {
    // Failed has already hidden the mask, so the retry raises it before repeating the update. The
    // sign-up is not repeated, as that account exists by now.
    if (Failed(success, msg, [this] {
            AccountPages::ShowMask();
            UpdatePassword();
        }))
        return;
    // In the sign-in scene the player now logs in with the new account. Elsewhere a profile is
    // already in use, so the account is bound to it under a new mask.
    if (AccountPages::inSignInScene()) {
        DialogFront::Show(
            "Info", "RegisterSuccess", "OK",
            [this] { AccountPages::OpenLogin(fromPageType, AccountPages::inSignInScene()); },
            Json{{"block", true}});
        return;
    }
    AccountPages::ShowMask();
    BindUser();
}

void AccountRegisterAndResetPasswordModel::BindingUserCompleted(bool success, const std::string& msg) {
    // Retries the binding alone; sign-up and password update are done.
    if (Failed(success, msg, [this] {
            AccountPages::ShowMask();
            BindUser();
        }))
        return;
    DialogFront::Show("Info", "BindingSuccess", "OK", nullptr);
}

void AccountRegisterAndResetPasswordModel::ResetPasswordCompleted(bool success, const std::string& msg) {
    if (Failed(success, msg)) return;
    const bool inSignIn = AccountPages::inSignInScene();
    DialogFront::Show(
        "Info", "ResetPasswordSuccess", "Ok",
        [this] { AccountPages::OpenLogin(fromPageType, AccountPages::inSignInScene()); },
        Json{{"block", inSignIn}});
}

void AccountRegisterAndResetPasswordPageLogic::Awake() {
    // Set before BasePage::Awake for the same reason as on the login page.
    if (auto* root = GetComponent<Weft::WidgetRootContext>()) root->SetContext(&model);
    BasePage::Awake();
    InvokeRepeating("CountDown", 1, 1);
}

void AccountRegisterAndResetPasswordPageLogic::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    // Without data the page opens as a registration that returns to sign-in.
    model.Open(data->GetOr<int>("type", 1), data->GetOr<int>("fromType", 1));
}
