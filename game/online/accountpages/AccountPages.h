#pragma once
#include <string>

#include "game/core/base/Hook.h"
#include "game/ui/binding/Context.h"
#include "game/ui/pages/BasePage.h"

// What both phone-number account pages share: their names, the blocking mask over a call of the
// account service, and a sign-in that reloads the sign-in scene as the new user.
class AccountPages {
public:
    static inline const std::string LoginPage = "AccountLoginPage";
    static inline const std::string RegisterPage = "AccountRegisterAndResetPasswordPage";
    static inline const std::string MaskPage = "MaskPage";
    // Written after a sign-in; nothing reads it.
    static inline const std::string SignTypeKey = "SignType";
    // Whether the sign-in scene is current (there the pages cannot be closed). Installed by the
    // World's wiring; false until then.
    static inline Hook<bool()> inSignInScene{"AccountPages.inSignInScene"};

    static void ShowMask();
    static void HideMask();
    // The user id becomes current and the sign-in scene reloads with it.
    static void SignInAs(const std::string& userId, const std::string& signType);
    // The login page, as the pages open it again after a failure or a success.
    static void OpenLogin(int type, bool block);
};

// The sign-in page's model: sign in with mobile number and password (type 1) or bind the current
// profile to such an account (type 2); guest and channel sign-in; the ways to registration and reset.
class AccountLoginPageModel : public Weft::Context {
    WEFT_CONTEXT(AccountLoginPageModel, Weft::Context)
    WEFT_PROPERTY(Title, std::string)
    WEFT_PROPERTY(UserName, std::string)
    WEFT_PROPERTY(Password, std::string)
    WEFT_PROPERTY(RightButtonText, std::string)
    WEFT_PROPERTY(GuestSignVisible, bool, false)
public:
    int pageType = 1;

    // The bring-in with the page's "type".
    void Open(int type);
    void RightButtonClick();
    void ClickToQuikSignUp() { ToRegisterPage(1); }
    void ClickForgetPassword() { ToRegisterPage(2); }
    void ClickGuestSign();
    void ClickClose();
    void ClickWeixin();
    WEFT_COMMAND(RightButtonClick)
    WEFT_COMMAND(ClickToQuikSignUp)
    WEFT_COMMAND(ClickForgetPassword)
    WEFT_COMMAND(ClickGuestSign)
    WEFT_COMMAND(ClickClose)
    WEFT_COMMAND(ClickWeixin)
    void BindingCompleted(bool success, const std::string& txt);

private:
    void ToRegisterPage(int type);
};

class AccountLoginPageLogic : public BasePage {
    SK_COMPONENT(AccountLoginPageLogic, BasePage)
public:
    AccountLoginPageModel model;
    void Awake() override;

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;
};

// Registration (type 1) and password reset (type 2) by SMS code, each in two steps: the number,
// then the code and the password; a new code may be asked for once a minute.
class AccountRegisterAndResetPasswordModel : public Weft::Context {
    WEFT_CONTEXT(AccountRegisterAndResetPasswordModel, Weft::Context)
    WEFT_PROPERTY(Title, std::string)
    WEFT_PROPERTY(BackButtonVisible, bool, false)
    WEFT_PROPERTY(PhoneNumber, std::string)
    WEFT_PROPERTY(SMSCode, std::string)
    WEFT_PROPERTY(Password, std::string)
    WEFT_PROPERTY(Step, int, 1)
    WEFT_PROPERTY(ResendText, std::string)
    WEFT_PROPERTY(LeftButtonText, std::string)
    WEFT_PROPERTY(RightButtonText, std::string)
    WEFT_PROPERTY(AgreeProtocol, bool, false)
    WEFT_PROPERTY(ProtocolVisible, bool, false)
public:
    static constexpr int ResendSeconds = 60;
    std::string LastPhoneNumber;
    int pageType = 1, fromPageType = 1;

    int SMSCodeResendTime() const { return resendTime_; }
    void SMSCodeResendTime(int seconds) { resendTime_ = seconds; }

    // The bring-in with the page's "type" and "fromType".
    void Open(int type, int fromType);
    void ClickBack();
    void ClickRight();
    void ClickResend();
    void ClickAgreeProtocol() { AgreeProtocol(!AgreeProtocol()); }
    void ClickClose();
    WEFT_COMMAND(ClickBack)
    WEFT_COMMAND(ClickRight)
    WEFT_COMMAND(ClickResend)
    WEFT_COMMAND(ClickAgreeProtocol)
    WEFT_COMMAND(ClickClose)
    void ToStep2();
    // Once a second.
    void CountDown();

    void SendSMSCodeCompleted(bool success, const std::string& msg);
    void ResendSMSCodeCompleted(bool success, const std::string& msg);
    void QuikSignUpCompleted(bool success, const std::string& msg);
    void UpdatePasswordCompleted(bool success, const std::string& msg);
    void BindingUserCompleted(bool success, const std::string& msg);
    void ResetPasswordCompleted(bool success, const std::string& msg);

private:
    void UpdatePassword();
    void BindUser();
    bool Registration() const { return pageType == 1; }
    int resendTime_ = 0;
};

class AccountRegisterAndResetPasswordPageLogic : public BasePage {
    SK_COMPONENT(AccountRegisterAndResetPasswordPageLogic, BasePage)
public:
    AccountRegisterAndResetPasswordModel model;
    void Awake() override;
    void CountDown() { model.CountDown(); }

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;
};
