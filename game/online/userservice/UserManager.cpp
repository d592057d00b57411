/*
 * Runs account operations such as login, sign-up and password reset as form posts to one endpoint.
 * Each operation hands Send its callback slot; Send stores the callback, checks the endpoint and
 * posts. HandleReply looks up the reply's method in kHandlers and settles the slot found there
 * through Succeed or Fail, which empty it before calling. A failed post, or a reply that cannot be
 * tied to one slot, goes to ProcessError and fails all who wait. Account replies also replace the
 * user record, from which UpdatePassword takes its objectId.
 */
#include "game/online/userservice/UserManager.h"

#include <algorithm>
#include <random>

#include "engine/scene/TypeBuilder.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/base/MyDebug.h"
#include "game/core/json/KVUtils.h"

SK_REGISTER_NAMED(LeanCloud::UserManager, "LeanCloud.UserManager") {
    t.Field("gameSymbol", &LeanCloud::UserManager::gameSymbol);
}

namespace LeanCloud {
namespace {
using Debug = MyDebug::Debug;
using Slot = UserManager::Callback UserManager::*;

// For example, code "0" and message "user is null" give ["0","user is null"].
std::string ErrorPair(const std::string& code, const std::string& message) {
    return Json::array({code, message}).dump();
}

// The order "ProcessError" fails the pending callers in.
constexpr Slot kErrorOrder[] = {
    &UserManager::loginCallback,
    &UserManager::signUpCallback,
    &UserManager::bindingUserCallback,
    &UserManager::forgetPasswordCallback,
    &UserManager::updatePasswordCallback,
    &UserManager::requestSMSCodeCallback,
    &UserManager::resetPasswordBySmsCodeCallback,
    &UserManager::requestPasswordResetBySmsCodeCallback,
};

// Ties a success reply to the slot it answers and to the kind of params it must carry. Methods are
// matched by exact name, so a new operation needs a row in kHandlers, and its slot in kErrorOrder,
// or a service error would leave its caller waiting.
struct ReplyHandler {
    const char* method;
    Slot slot;
    bool account;  // params: an account object; otherwise null
};

constexpr ReplyHandler kHandlers[] = {
    {"RequestSMSCodeSuccess", &UserManager::requestSMSCodeCallback, false},
    {"SignUpSuccess", &UserManager::signUpCallback, true},
    {"LoginSuccess", &UserManager::loginCallback, true},
    {"BindingUserSuccess", &UserManager::bindingUserCallback, true},
    {"ForgetPasswordSuccess", &UserManager::forgetPasswordCallback, false},
    {"UpdatePasswordSuccess", &UserManager::updatePasswordCallback, false},
    {"RequestPasswordResetBySmsCodeSuccess", &UserManager::requestPasswordResetBySmsCodeCallback, false},
    {"ResetPasswordBySmsCodeSuccess", &UserManager::resetPasswordBySmsCodeCallback, false},
};

// Only the word true counts, in any letter case: "TRUE" is true, while "1" and "yes" are false.
bool ParseBool(const std::string& text) {
    std::string lower = text;
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char can have.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower == "true";
}

bool IsLoopbackHost(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

}  // namespace

void UserManager::Awake() {
    ComponentSingleton::Awake();
    engine::World::DontDestroyOnLoad(gameObject());
    // A stored preference wins over runUrl, and runUrl over the default. The choice is made once,
    // so runUrl has to be set before this component awakes.
    url = engine::Prefs::GetString(UrlKey, runUrl->empty() ? kDefaultUrl : *runUrl);
}

void UserManager::Release() {
    // The run is ending: nothing above is left to hear a late answer.
    for (auto& request : inFlight_) request->Cancel();
    inFlight_.clear();
}

// Login, for example, goes out as the method "UserLogic:Login". The params become a JSON array of
// strings without names, so the order in which each operation lists them is part of the protocol.
std::string UserManager::RequestText(const std::string& operation, const std::vector<std::string>& params) {
    // Seeded once and shared by all calls. Both ends of the range can be drawn, so ids run from 0
    // to 9999998.
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> id(0, 9999998);
    Json request = Json::object();
    request["jsonrpc"] = "2.0";
    request["method"] = "UserLogic:" + operation;
    request["params"] = params;
    request["id"] = id(random);
    return request.dump();
}

bool UserManager::SafeEndpoint(const std::string& url) {
    if (url.starts_with("https://")) return true;
    if (!url.starts_with("http://")) return false;
    const std::string rest = url.substr(7);
    std::string host = rest.substr(0, rest.find_first_of("/?#"));
    if (!host.starts_with("["))
        host = host.substr(0, host.rfind(':'));
    else
        host = host.substr(0, host.find(']') + 1);
    return IsLoopbackHost(host);
}

void UserManager::Send(Slot slot, Callback callback, const std::string& operation,
                       const std::vector<std::string>& params) {
    // A caller replaced before its answer still hears back, so its page does not wait for ever.
    if (this->*slot) Fail(slot, ErrorPair("0", "Replaced by a newer request"));
    // Stored only after the old caller has been failed, or the new callback would receive that
    // failure itself.
    this->*slot = std::move(callback);
    // Checked once the callback is in its slot, so a refusal reaches the caller through Fail like
    // other failures and leaves the slot empty.
    if (!SafeEndpoint(url)) {
        Debug::LogError("account service refused: passwords and codes go over https only");
        Fail(slot, ErrorPair("0", "The account service needs https"));
        return;
    }
    auto request = engine::Http::Post(url, {{"RPCData", RequestText(operation, params)}}, timeoutSeconds);
    // Listed before OnDone is set, so the handler finds the request when it comes to remove it.
    inFlight_.push_back(request);
    engine::Ref<UserManager> self(this);
    request->OnDone([self](engine::HttpRequest& done) {
        // The component may be gone by the time the post ends, and its slots with it.
        if (!self) return;
        std::erase_if(self->inFlight_, [&](const auto& r) { return r.get() == &done; });
        if (!done.Succeeded()) {
            Debug::LogError("account service: " + done.Error());
            // Fails every pending caller, not just the one whose post this was.
            self->ProcessError(ErrorPair("0", done.Error()));
            return;
        }
        self->HandleReply(done.Text());
    });
}

void UserManager::Succeed(Slot slot, const std::string& text) {
    // The slot is emptied before the call, so a callback may start another operation of the same
    // kind without its new entry being wiped afterwards. The explicit nullptr is needed because a
    // moved-from std::function is left in an unspecified state.
    Callback callback = std::move(this->*slot);
    this->*slot = nullptr;
    if (callback) callback(true, text);
}

// Keeps the same order as Succeed, for the same reason. A slot without a callback is passed over
// silently, which lets ProcessError run through the whole list without asking who is waiting.
void UserManager::Fail(Slot slot, const std::string& text) {
    Callback callback = std::move(this->*slot);
    this->*slot = nullptr;
    if (callback) callback(false, text);
}

void UserManager::ProcessError(const std::string& text) {
    for (Slot slot : kErrorOrder) Fail(slot, text);
}

// Builds a new record and swaps it in at the end, so a reply without an objectId leaves the old
// user as it was, and code still holding the old pointer keeps its data. Fields missing from the
// reply stay empty; nothing carries over from the account before.
bool UserManager::FillUser(const Json& params) {
    if (!params.is_object()) return false;
    auto objectId = params.find("objectId");
    if (objectId == params.end()) return false;
    auto next = std::make_shared<AVUser>();
    next->objectId = KV::Utils::TextOf(*objectId);
    auto text = [&](const std::string& key, std::string& field) {
        auto it = params.find(key);
        if (it != params.end()) field = KV::Utils::TextOf(*it);
    };
    text("sessionToken", next->sessionToken);
    text("username", next->username);
    text("password", next->password);
    text("mobilePhoneNumber", next->mobilePhoneNumber);
    // The key is the value of gameSymbol itself: with "skirmish", a reply holding "skirmish": "77"
    // gives the userId "77". With an empty symbol the userId stays empty.
    if (!gameSymbol.empty()) text(gameSymbol, next->userId);
    text("email", next->email);
    std::string flag;
    if (params.contains("emailVerified")) {
        text("emailVerified", flag);
        next->emailVerified = ParseBool(flag);
    }
    // Both flags are read through the same text variable, so this check matters: without it a
    // missing mobilePhoneVerified would take over the text of emailVerified.
    if (params.contains("mobilePhoneVerified")) {
        text("mobilePhoneVerified", flag);
        next->mobilePhoneVerified = ParseBool(flag);
    }
    user = std::move(next);
    return true;
}

void UserManager::HandleReply(const std::string& body) {
    // The body is never logged: it can carry the password and the token.
    const Json reply = Json::parse(body, nullptr, false);
    // A body that is no JSON parses to a discarded value, which is no object, so it ends here too.
    // Each contains check has to come before the key is read, as a const Json must not be indexed
    // by a missing key.
    if (!reply.is_object() || !reply.contains("jsonrpc") || KV::Utils::TextOf(reply["jsonrpc"]) != "2.0" ||
        !reply.contains("method") || !reply.contains("params")) {
        ProcessError(ErrorPair("0", "Parse JSONRPC ERROR"));
        return;
    }
    const std::string method = KV::Utils::TextOf(reply["method"]);
    const Json& params = reply["params"];
    if (method == "ProcessError") {
        // The pair may be short: ["5"] becomes code "5" with an empty message, and [] becomes code
        // "0" with an empty one. Params that are no array become the message under code "0".
        if (params.is_array())
            ProcessError(ErrorPair(params.size() > 0 ? KV::Utils::TextOf(params[0]) : "0",
                                   params.size() > 1 ? KV::Utils::TextOf(params[1]) : ""));
        else
            ProcessError(ErrorPair("0", KV::Utils::TextOf(params)));
        return;
    }
    auto handler = std::find_if(std::begin(kHandlers), std::end(kHandlers),
                                [&](const ReplyHandler& h) { return method == h.method; });
    // An unknown method names no slot, so all pending callers fail; the checks after this one fail
    // only the slot the reply belongs to.
    if (handler == std::end(kHandlers)) {
        ProcessError(ErrorPair("0", "No Such Method"));
        return;
    }
    const Slot slot = handler->slot;
    // True when the two disagree: LoginSuccess with null compares true with true,
    // RequestSMSCodeSuccess with an object compares false with false, and both are refused.
    if (params.is_null() == handler->account) {
        Debug::LogError("account service: " + method + " with params it does not take");
        Fail(slot, ErrorPair("0", "Parse JSONRPC ERROR"));
        return;
    }
    if (!handler->account) {
        Succeed(slot, "");
        return;
    }
    if (!FillUser(params)) {
        Debug::LogError("account service: " + method + " without an account");
        Fail(slot, ErrorPair("0", "Parse JSONRPC ERROR"));
        return;
    }
    if (slot == &UserManager::loginCallback) {
        // Without this game's user id the sign-in would fall back to the guest profile.
        if (user->userId.empty()) {
            Debug::LogError("account service: LoginSuccess without the game's user id");
            Fail(slot, ErrorPair("0", "WrongUserNameOrPassword"));
            return;
        }
        // A login hands its caller the bare user id; the other account replies hand over the
        // params as JSON text.
        Succeed(slot, user->userId);
        return;
    }
    Succeed(slot, params.dump());
}

// Shares its slot with RequestSMSCode, so a call to either one replaces a caller still waiting on
// the other.
void UserManager::RequestSMSCodeForRegister(const std::string& phoneNumber, Callback callback) {
    Send(&UserManager::requestSMSCodeCallback, std::move(callback), "RequestSMSCodeForRegister",
         {phoneNumber, gameSymbol});
}

void UserManager::RequestSMSCode(const std::string& phoneNumber, Callback callback) {
    Send(&UserManager::requestSMSCodeCallback, std::move(callback), "RequestSMSCode",
         {phoneNumber, gameSymbol});
}

// Shares its slot with SignUp, and SignUpSuccess answers whichever of the two was called last.
void UserManager::QuikSignUp(const std::string& phoneNumber, const std::string& smsCode, Callback callback) {
    Send(&UserManager::signUpCallback, std::move(callback), "QuickSignUp", {phoneNumber, smsCode});
}

void UserManager::SignUp(const std::string& username, const std::string& pass, const std::string& email,
                         Callback callback) {
    Send(&UserManager::signUpCallback, std::move(callback), "SignUp", {username, pass, email});
}

void UserManager::Login(const std::string& username, const std::string& pass, Callback callback) {
    // Refused before Send, so a login that is already waiting keeps its slot and is not replaced.
    // The callback may be empty, hence the check before it is called.
    if (gameSymbol.empty()) {
        Debug::Log("gameSymbol is null");
        if (callback) callback(false, ErrorPair("0", "gameSymbol is null"));
        return;
    }
    Send(&UserManager::loginCallback, std::move(callback), "Login", {username, pass, gameSymbol});
}

void UserManager::BindingUser(const std::string& username, const std::string& pass, const std::string& userId,
                              Callback callback) {
    // Refused early as in Login, leaving a waiting caller in place.
    if (gameSymbol.empty()) {
        Debug::Log("gameSymbol is null");
        if (callback) callback(false, ErrorPair("0", "gameSymbol is null"));
        return;
    }
    Send(&UserManager::bindingUserCallback, std::move(callback), "BindingUser",
         {username, pass, gameSymbol, userId});
}

void UserManager::ForgetPassword(const std::string& email, Callback callback) {
    Send(&UserManager::forgetPasswordCallback, std::move(callback), "ForgetPassword", {email});
}

void UserManager::UpdatePassword(const std::string& oldPassword, const std::string& newPassword,
                                 Callback callback) {
    // The objectId comes from the record that FillUser makes, so an account reply has to arrive
    // before a password can be changed.
    if (!user || user->objectId.empty()) {
        Debug::LogError("user is null");
        if (callback) callback(false, ErrorPair("0", "user is null"));
        return;
    }
    Send(&UserManager::updatePasswordCallback, std::move(callback), "UpdatePassword",
         {user->objectId, oldPassword, newPassword});
}

void UserManager::RequestPasswordResetBySMSCode(const std::string& mobilePhoneNumber, Callback callback) {
    Send(&UserManager::requestPasswordResetBySmsCodeCallback, std::move(callback),
         "RequestPasswordResetBySmsCode", {mobilePhoneNumber, gameSymbol});
}

// Only the code and the new password go out, not the phone number that
// RequestPasswordResetBySMSCode was given.
void UserManager::ResetPasswordBySMSCode(const std::string& smsCode, const std::string& password,
                                         Callback callback) {
    Send(&UserManager::resetPasswordBySmsCodeCallback, std::move(callback), "ResetPasswordBySmsCode",
         {smsCode, password});
}

}  // namespace LeanCloud
