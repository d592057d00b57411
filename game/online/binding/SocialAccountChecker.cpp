/*
 * Compares the signed-in social account with the one in the profile and handles the server's
 * account replies. Start lets Check run once per process; Check signs in first if needed and then
 * sends "CheckAccount" when the ids differ. AccountReplies receives nothing until Install has
 * registered its handlers. Its replies update the profile, ask the player through a dialog, or
 * hand over to AccountUtils::SwitchAccount.
 */
#include "game/online/binding/SocialAccountChecker.h"

#include "engine/scene/TypeBuilder.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/json/KVUtils.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/PageController.h"
#include "game/data/seams/RequestFront.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/tables/ExpDataMgr.h"
#include "game/data/texts/LanguageManager.h"
#include "game/online/accounts/SocialManager.h"
#include "game/online/binding/AccountUtils.h"
#include "game/online/dispatch/RPCModelServer.h"

SK_REGISTER(SocialAccountChecker) {}

namespace {
using Debug = MyDebug::Debug;

bool HasPlatformAccount() {
    const auto config = GameConfigManager::Config();
    if (!config) return false;
    const Platform p = config->currentPlatform;
    return p == Platform::Amazon || p == Platform::GooglePlay || p == Platform::AppStore;
}

void SignOut() {
    SocialManager::inst().Logout();
}

}  // namespace

void SocialAccountChecker::Start() {
    // Leaving here doesn't set isChecked, so a Start after the tutorial can still do the check.
    if (!HasPlatformAccount() || tutorialWorking()) return;
    if (isChecked) return;
    Check();
    // Set as soon as the check has begun, whatever comes of it: a failed sign-in is not tried
    // again by a later Start.
    isChecked = true;
}

void SocialAccountChecker::Check() {
    SocialManager& social = SocialManager::inst();
    Debug::Log("CheckAccount");
    const bool authed = social.Authed();
    Debug::Log(std::string("SocialManager Authed : ") + (authed ? "True" : "False"));
    if (authed) {
        const std::string id = social.GetUserId();
        if (id != UserProfile::inst().SocialUserId())
            RequestFront::Request("CheckAccount", Json::array({id}));
        return;
    }
    // The sign-in may answer after this component is gone, so the callback holds a Ref and tests
    // it before use. On success it enters Check again, which then takes the signed-in branch.
    engine::Ref<SocialAccountChecker> self(this);
    social.Authenticate([self](bool success, const std::string&) {
        if (success && self) self->Check();
    });
}

void AccountReplies::Install() {
    RPCModelServer::Register("RecommendToBinding", &RecommendToBinding);
    RPCModelServer::Register("BindingSuccess", &BindingSuccess);
    RPCModelServer::Register("SwitchBindingData", &SwitchBindingData);
    RPCModelServer::Register("SwitchAccountSuccess", &SwitchAccountSuccess);
}

std::string AccountReplies::PlatformName() {
    const auto config = GameConfigManager::Config();
    // Without a config the name is that of Platform::Official, so the callers can still build a
    // text key.
    return ToString(config ? config->currentPlatform : Platform::Official);
}

void AccountReplies::RecommendToBinding(const Json& obj) {
    RPCModelServer::UpdateProfile(obj);
    // For "GooglePlay" the key is "BindingGooglePlayConfirm"; a new platform needs texts under its
    // own name.
    const std::string message = LanguageManager::Text("Binding" + PlatformName() + "Confirm");
    DialogFront::Show("BindingAccount", message, "Cancel", &SignOut, "Ok", [] {
        SocialManager& social = SocialManager::inst();
        // The id is read when the button is pressed, not when the dialog opens, as the player may
        // have signed out in between.
        if (social.Authed()) RequestFront::Request("BindingAccount", Json::array({social.GetUserId()}));
    });
}

void AccountReplies::BindingSuccess(const Json& obj) {
    RPCModelServer::UpdateProfile(obj);
    Messenger<>::Broadcast(BindingSuccessEvent);
}

void AccountReplies::SwitchBindingData(const Json& obj) {
    if (!obj.is_object()) return;
    const std::string alias = obj.contains("UserAlias") ? KV::Utils::TextOf(obj["UserAlias"]) : "";
    const std::string userId = obj.contains("UserId") ? KV::Utils::TextOf(obj["UserId"]) : "";
    const int exp = obj.contains("Exp") ? KV::Utils::ToInt(obj["Exp"]) : 0;
    // The reply carries experience, not a level, so the level shown in the warning is worked out
    // from the local table.
    const int level = ExpDataMgr::Inst().GetLevel(exp);
    const std::string p = PlatformName();
    const std::string title = LanguageManager::Text("Switch" + p + "BindingDataWarnTitle");
    const std::string message = LanguageManager::Text("Switch" + p + "BindingDataWarnMsg",
                                                      {engine::FormatArg(alias), engine::FormatArg(level)});
    // The callback copies userId because it runs long after the reply has been handled. Cancel
    // signs out of the social account and leaves the game account as it is.
    DialogFront::Show(title, message, "Cancel", &SignOut, "Ok",
                      [userId] { AccountUtils::SwitchAccount(userId); });
}

void AccountReplies::SwitchAccountSuccess(const Json& obj) {
    if (!obj.is_object()) return;
    // A reply without "UserId" passes empty text, which SwitchAccount takes as "no account": it
    // clears the queue and the stored id.
    AccountUtils::SwitchAccount(obj.contains("UserId") ? KV::Utils::TextOf(obj["UserId"]) : std::string());
}
