/*
 * Sign-in requests go from the facade to one back end, which passes them to the channel SDK and
 * keeps the caller's callback. The SDK answers later with text messages: Update pumps them once a
 * frame, the listeners find the live component, and UserExternalCall turns the message's code into
 * a sign-in result, an account switch or a quit. A login waits until the start message has set
 * `inited`. Role data takes its own path, straight from the user profile to the SDK.
 */
#include "game/online/accounts/SocialManager.h"

#include <charconv>

#include "engine/platform/ChannelSdk.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/core/base/MyDebug.h"
#include "game/core/crypto/EncryptionUtils.h"
#include "game/data/records/UserProfile.h"
#include "game/online/platform/PlatformTools.h"

SK_REGISTER(AnySDKSocialManager) {
    t.Message("UserExternalCall", &AnySDKSocialManager::UserExternalCall)
        .Message("ShareExternalCall", &AnySDKSocialManager::ShareExternalCall);
}

namespace {
using Debug = MyDebug::Debug;

// The message's "code" as a decimal integer; none when it is missing or not one.
std::optional<int> CodeOf(const std::map<std::string, std::string>& message) {
    auto it = message.find("code");
    if (it == message.end() || it->second.empty()) return std::nullopt;
    int code = 0;
    const char* end = it->second.data() + it->second.size();
    auto [at, ec] = std::from_chars(it->second.data(), end, code);
    // The whole text has to be the number: "12" gives 12, while "12a", " 12" and a value too large
    // for int give none.
    if (ec != std::errc() || at != end) return std::nullopt;
    return code;
}

std::string MsgOf(const std::map<std::string, std::string>& message) {
    auto it = message.find("msg");
    return it == message.end() ? std::string() : it->second;
}

// The listeners reach the live component of the current World, if any.
void ToUserReceiver(const std::string& msg) {
    if (engine::World::TryCurrent() && AnySDKSocialManager::Exist())
        AnySDKSocialManager::inst()->UserExternalCall(msg);
}
void ToShareReceiver(const std::string& msg) {
    if (engine::World::TryCurrent() && AnySDKSocialManager::Exist())
        AnySDKSocialManager::inst()->ShareExternalCall(msg);
}
}  // namespace

void SocialManager::InitSocial() {
    // The assignment is unconditional, so a back end set through Use lasts only if Use is called
    // after this.
    social = AnySDKSocialManager::inst();
}

ISocial* SocialManager::Social() {
    if (!social) InitSocial();
    return social;
}

void SocialManager::Authenticate(ISocial::SignCallback callback) {
    // Without a back end the request is dropped and the callback is not called; the queries below
    // answer false or an empty id instead.
    if (ISocial* s = Social()) s->Authenticate(std::move(callback));
}

void SocialManager::Logout() {
    if (ISocial* s = Social()) s->Logout();
}

bool SocialManager::Authed() {
    ISocial* s = Social();
    return s && s->Authed();
}

std::string SocialManager::GetUserId() {
    ISocial* s = Social();
    return s ? s->GetUserId() : std::string();
}

void SocialManager::LoadFriends(ISocial::FriendsCallback callback) {
    if (ISocial* s = Social()) s->LoadFriends(std::move(callback));
}

void SocialManager::ShowAchievement() {
    if (ISocial* s = Social()) s->ShowAchievement();
}

void SocialManager::ReportAchievement(const std::string& achievementId, float percent) {
    if (ISocial* s = Social()) s->ReportAchievement(achievementId, percent);
}

void AnySDKSocialManager::Awake() {
    ComponentSingleton::Awake();
    auto& sdk = engine::ChannelSdk::Current();
    // Free functions are registered, not this object, so the SDK holds no pointer to a component
    // that may be gone when a message arrives.
    sdk.SetUserListener(&ToUserReceiver);
    sdk.SetShareListener(&ToShareReceiver);
    engine::World::DontDestroyOnLoad(gameObject());
}

void AnySDKSocialManager::Update() {
    // The SDK's messages reach the game here, on the main thread, once a frame.
    if (AnySDKSocialManager::inst() == this) engine::ChannelSdk::Current().Pump();
}

void AnySDKSocialManager::Release() {
    signCallback = nullptr;
    loadFriendsCallback = nullptr;
}

void AnySDKSocialManager::UserExternalCall(const std::string& msg) {
    const auto message = engine::ChannelSdk::ParseMessage(msg);
    const std::optional<int> code = CodeOf(message);
    // The code only: a channel's sign-in message may carry its session token.
    Debug::Log("UserExternalCall(" + (code ? std::to_string(*code) : std::string("no code")) + ")");
    // A message without a usable code changes nothing.
    if (!code) return;
    switch (*code) {
        case 0:
            // This releases sign-ins waiting in SignIn. Code 1 clears the flag again, and later
            // sign-ins then wait for another code 0.
            inited = true;
            break;
        case 1:
            inited = false;
            break;
        case 2:
            SignInSucceeded();
            break;
        case 3:
        case 5:
        case 6:
            SignInFailed(MsgOf(message));
            break;
        case 7:
        case 15:
            // A null id makes the switch forget the stored user.
            SocialManager::switchAccount(std::nullopt);
            break;
        case 12:
            PlatformToolsBinding::Quit();
            break;
        default:
            break;
    }
}

void AnySDKSocialManager::ShareExternalCall(const std::string& msg) {
    const auto message = engine::ChannelSdk::ParseMessage(msg);
    (void)CodeOf(message);
    (void)MsgOf(message);
}

void AnySDKSocialManager::Authenticate(SignCallback callback) {
    Debug::Log("Authenticate");
    // When already signed in, the callback runs before Authenticate returns; otherwise it runs
    // later, from a message. Callers must cope with both orders.
    if (Authed()) {
        if (callback) callback(true, GetUserId());
        return;
    }
    // There is one slot: a second request made before the answer takes the place of the first
    // callback, and only the newer one is called.
    signCallback = std::move(callback);
    StartTask(SignIn(), "SignIn");
}

engine::Task AnySDKSocialManager::SignIn() {
    // No limit: until the SDK reports its start, sign-in waits.
    while (!inited) co_await engine::NextFrame();
    engine::ChannelSdk::Current().Login();
}

void AnySDKSocialManager::SignInSucceeded() {
    auto& sdk = engine::ChannelSdk::Current();
    if (sdk.IsFunctionSupported("showToolBar"))
        sdk.CallFuncWithParam("showToolBar", 5);  // bottom left
    else
        Debug::Log("ToolBar not Support");
    if (signCallback) {
        // The slot is emptied before the call, so a callback that starts another sign-in can store
        // its own callback without having it cleared afterwards. The explicit null is needed
        // because a moved-from std::function has an unspecified state.
        SignCallback callback = std::move(signCallback);
        signCallback = nullptr;
        callback(true, GetUserId());
    }
}

void AnySDKSocialManager::SignInFailed(const std::string& text) {
    // That channel reports failures it recovers from itself: the callback waits for its success.
    if (engine::ChannelSdk::Current().GetChannelId() == kIgnoreFailuresChannel) return;
    if (signCallback) {
        SignCallback callback = std::move(signCallback);
        // Same order as on success: clear first, then call, so that a retry from inside the
        // callback keeps its new callback.
        signCallback = nullptr;
        callback(false, text);
    }
}

bool AnySDKSocialManager::Authed() {
    return engine::ChannelSdk::Current().IsLogined();
}

std::string AnySDKSocialManager::GetUserId() {
    if (!Authed()) return {};
    // The game sees the MD5 digest of the channel's user id, not the id itself. Signed out, the
    // result is empty and nothing is hashed.
    return EncryptionUtils::Md5Sum(engine::ChannelSdk::Current().GetUserID());
}

void AnySDKSocialManager::Logout() {
    auto& sdk = engine::ChannelSdk::Current();
    if (sdk.IsFunctionSupported("logout")) sdk.CallFuncWithParam("logout");
}

void RoleDataManager::SubmitUserData() {
    const UserProfile& profile = UserProfile::inst();
    if (level == profile.Level()) return;
    // The level is noted before the support check, so an SDK without this function is not asked
    // again until the level changes. Starting from 0, calls at levels 5, 5 and 6 submit twice; a
    // change of gold or name alone submits nothing.
    level = profile.Level();
    auto& sdk = engine::ChannelSdk::Current();
    if (!sdk.IsFunctionSupported("submitLoginGameRole")) return;
    sdk.CallFuncWithParam("submitLoginGameRole", engine::ChannelSdk::Pairs{
                                                     {"dataType", "1"},
                                                     {"roleId", std::to_string(profile.id())},
                                                     {"roleName", profile.UserAlias()},
                                                     {"roleLevel", std::to_string(profile.Level())},
                                                     {"zoneId", "1"},
                                                     {"zoneName", "1"},
                                                     {"balance", std::to_string(profile.Gold())},
                                                     {"partyName", "0"},
                                                     {"vipLevel", "0"},
                                                     {"roleCTime", "-1"},
                                                     {"roleLevelMTime", "-1"},
                                                 });
}
