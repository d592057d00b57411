#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/Http.h"
#include "engine/scene/PerWorld.h"
#include "game/core/base/Json.h"
#include "game/core/singletons/ComponentSingleton.h"

namespace LeanCloud {

// The account record of the last account reply. Password and token live here, in memory only.
struct AVUser {
    std::string objectId, sessionToken, username, userId, password, mobilePhoneNumber, email;
    bool mobilePhoneVerified = false, emailVerified = false;
};

// The client of the phone-number account service: one JSON-RPC "UserLogic:<operation>" form post
// ("RPCData") per call, each reply routed to the pending caller of its kind. Survives scene loads.
//
// Every caller hears back exactly once: a success, the service's error, or a failure of its own
// (no answer within timeoutSeconds, an unusable reply, replaced by a newer call of its kind, a
// precondition not met), so a page's mask never stays up. Failure texts are the JSON text of
// [code, message]: the service's pair, or code "0" with the client's own text.
class UserManager : public ComponentSingleton<UserManager> {
    SK_COMPONENT(UserManager, ComponentSingleton<UserManager>)
public:
    using Callback = std::function<void(bool success, const std::string& text)>;
    // The endpoint's preference key; without it the run's own (a run that serves itself sets it),
    // else kDefaultUrl.
    static inline const std::string UrlKey = "AccountServiceUrl";
    static inline const std::string kDefaultUrl = "https://accounts.skirmish.lan/User/index.php";
    static inline engine::PerWorld<std::string> runUrl;

    std::string url;
    Callback requestSMSCodeCallback, loginCallback, signUpCallback, bindingUserCallback,
        forgetPasswordCallback, updatePasswordCallback, requestPasswordResetBySmsCodeCallback,
        resetPasswordBySmsCodeCallback;
    std::shared_ptr<AVUser> user;
    std::string gameSymbol = "skirmish";
    double timeoutSeconds = 60;

    void Awake() override;
    void Release() override;

    void RequestSMSCodeForRegister(const std::string& phoneNumber, Callback callback);
    void RequestSMSCode(const std::string& phoneNumber, Callback callback);
    void QuikSignUp(const std::string& phoneNumber, const std::string& smsCode, Callback callback);
    void SignUp(const std::string& username, const std::string& pass, const std::string& email,
                Callback callback);
    void Login(const std::string& username, const std::string& pass, Callback callback);
    void BindingUser(const std::string& username, const std::string& pass, const std::string& userId,
                     Callback callback);
    void ForgetPassword(const std::string& email, Callback callback);
    void UpdatePassword(const std::string& oldPassword, const std::string& newPassword, Callback callback);
    void RequestPasswordResetBySMSCode(const std::string& mobilePhoneNumber, Callback callback);
    void ResetPasswordBySMSCode(const std::string& smsCode, const std::string& password, Callback callback);

    // The request text of one call (the "RPCData" field).
    static std::string RequestText(const std::string& operation, const std::vector<std::string>& params);
    // Whether secrets may travel to the endpoint: https, or http to this machine.
    static bool SafeEndpoint(const std::string& url);
    // The reply steps on a body (also what a finished post runs).
    void HandleReply(const std::string& body);
    // Every pending caller fails with the text, in the fixed order, and is cleared.
    void ProcessError(const std::string& text);

    // Calls in flight.
    size_t InFlight() const { return inFlight_.size(); }

private:
    void Send(Callback UserManager::*slot, Callback callback, const std::string& operation,
              const std::vector<std::string>& params);
    void Succeed(Callback UserManager::*slot, const std::string& text);
    void Fail(Callback UserManager::*slot, const std::string& text);
    bool FillUser(const Json& params);

    std::vector<std::shared_ptr<engine::HttpRequest>> inFlight_;
};

}  // namespace LeanCloud
