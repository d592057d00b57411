/*
 * Drives the page that links two devices, and handles the server's replies to it. Step picks the
 * part of the page on show, and backBtnEvtTag names the handler that the back button calls next,
 * so each move between steps has to keep the two in line. The old device asks for a security code,
 * which reaches the model as a broadcast and starts the countdown. The new device sends a typed
 * code, and the reply leads to a confirmation that must be typed before the account is replaced.
 * DeviceLinkReplies::Install has to run before those replies can arrive.
 */
#include "game/online/devicelink/ChooseDeviceModel.h"

#include <cmath>

#include "game/core/events/Messenger.h"
#include "game/core/json/KVUtils.h"
#include "game/core/time/TimeManager.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/PageController.h"
#include "game/data/seams/RequestFront.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/tables/ExpDataMgr.h"
#include "game/data/tables/GameEtcCfgMgr.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/TimeFormatter.h"
#include "game/online/accounts/SocialManager.h"
#include "game/online/binding/AccountUtils.h"
#include "game/online/binding/SocialAccountChecker.h"
#include "game/online/dispatch/RPCModelServer.h"

namespace {

Platform CurrentPlatform() {
    const auto config = GameConfigManager::Config();
    // Without a config this gives Official, which HasPlatformAccount counts as having no platform
    // account.
    return config ? config->currentPlatform : Platform::Official;
}

bool HasPlatformAccount() {
    const Platform p = CurrentPlatform();
    return p == Platform::AppStore || p == Platform::GooglePlay || p == Platform::Amazon;
}

std::string T(const std::string& key) {
    return LanguageManager::Text(key);
}

void ToSettings() {
    PageController::ShowPopPage("Setting_Page");
}

}  // namespace

void ChooseDeviceModel::ClickStart() {
    // OnTapBack has no branch for this tag, so from the first step the back button closes the page
    // and opens the settings.
    backBtnEvtTag = "BackToSetting";
    // Only the unbound branch below sets the warning, so one left from an earlier visit has to go
    // first.
    DataBindingWarning.clear();
    const std::string p = AccountReplies::PlatformName();
    if (SocialManager::inst().Authed()) {
        // Signed in, but the profile is bound to no social account: linking stops at a notice
        // without a button.
        if (HasPlatformAccount() && UserProfile::inst().SocialUserId().empty()) {
            Step = 3;
            ButtonVisible = false;
            LinkSameSystemTitle = T("NotBinding" + p + "Title");
            LinkSameSystemMsg = T("NotBinding" + p + "Msg");
            DataBindingWarning = T("DataBindingWarning");
            return;
        }
        Step = 1;
        return;
    }
    // Not signed in: the same step as the notice above, but with a button that starts the sign-in.
    Step = 3;
    if (HasPlatformAccount()) {
        LinkSameSystemTitle = T("NotLogin" + p + "Title");
        LinkSameSystemMsg = T("NotLogin" + p + "Msg");
    }
    ButtonVisible = true;
    ButtonText = T(CurrentPlatform() == Platform::AppStore ? "LoginGameCenter" : "Login");
}

void ChooseDeviceModel::ClickOldDevice() {
    LinkSameSystem = T("LinkAndroidDevice");
    Step = 2;
    backBtnEvtTag = "ClickStart";
}

void ChooseDeviceModel::ClickSameSystem() {
    // Step 3 is shared with ClickStart, so the button, title and message have to be set again
    // here.
    Step = 3;
    ButtonVisible = true;
    ButtonText = T("Ok");
    const std::string p = AccountReplies::PlatformName();
    LinkSameSystemTitle = T(HasPlatformAccount() ? "Link" + p + "DeviceTitle" : "LinkChinaDeviceTitle");
    LinkSameSystemMsg = T(HasPlatformAccount() ? "Link" + p + "DeviceMsg" : "LinkChinaDeviceMsg");
    backBtnEvtTag = "ClickOldDevice";
}

void ChooseDeviceModel::ClickOtherSystem() {
    SocialManager& social = SocialManager::inst();
    const std::string bound = UserProfile::inst().SocialUserId();
    // The profile is bound to another social account than the one signed in, so no code is
    // requested and the error step is shown instead.
    if (social.Authed() && !bound.empty() && bound != social.GetUserId()) {
        Step = 6;
        WrongAccountErrorTitle = T("WrongAccountTitle");
        WrongAccountErrorMsg = T("WrongAccount" + AccountReplies::PlatformName() + "Msg");
        backBtnEvtTag = "ClickStart";
        return;
    }
    // Step doesn't change here. It has to stay 2 until the code arrives, because
    // UpdateSecurityCode turns down a code in any other step.
    if (!UserProfile::inst().IsLinked())
        RequestFront::Request("CreateSecurityCode", Json::array());
    else
        DialogFront::Show("AlreadyLinkedTitle", "AlreadyLinkedMsg", "Ok", nullptr);
}

bool ChooseDeviceModel::MayReplace() {
    SocialManager& social = SocialManager::inst();
    const UserProfile& profile = UserProfile::inst();
    const bool boundHere = social.Authed() && social.GetUserId() == profile.SocialUserId();
    // Replacement is refused only when the profile is bound to the signed-in account and is also
    // above the level limit or has IsADShow off. If the limit were 10, level 10 could still be
    // replaced and level 11 could not.
    return !(boundHere &&
             (profile.Level() > GameEtcCfgMgr::Inst().AccountReplaceLevel() || !profile.IsADShow()));
}

void ChooseDeviceModel::ClickNewDevice() {
    if (!MayReplace()) {
        DialogFront::Show("UnableReplaceTitle", "UnableReplaceMsg", "Ok", nullptr);
        return;
    }
    // A code left from an earlier visit must not show up in the new input.
    SecurityCode.clear();
    InputCode.clear();
    ButtonSprite = "H_BTN1";
    Step = 5;
    backBtnEvtTag = "ClickStart";
}

void ChooseDeviceModel::ClickLinkDevice() {
    // The code is compared and sent without spaces: twelve characters, where the grouped form from
    // GroupCode would have fourteen.
    if (InputCode.size() != 12) return;
    ClickOk();
    RequestFront::Request("LinkToOtherDevice", Json::array({InputCode}));
}

void ChooseDeviceModel::ClickOk() {
    ToSettings();
    backBtnEvtTag = "BackToSetting";
}

void ChooseDeviceModel::ClickButton() {
    SocialManager& social = SocialManager::inst();
    // The button serves both uses of step 3, and the sign-in state tells them apart: signed in it
    // is a plain "Ok", otherwise it signs in.
    if (social.Authed()) {
        ClickOk();
        return;
    }
    social.Authenticate([this](bool success, const std::string& text) {
        if (!success) {
            DialogFront::Show("Error", "LoginFailed", "Ok", nullptr);
            return;
        }
        // On success the text is the social id. If it is the bound one, the flow starts over as
        // signed in; if not, the server has to check the account first.
        if (text == UserProfile::inst().SocialUserId())
            ClickStart();
        else
            RequestFront::Request("CheckAccount", Json::array({text}));
    });
}

void ChooseDeviceModel::OnTapBack() {
    if (backBtnEvtTag == "ClickStart") {
        ClickStart();
    } else if (backBtnEvtTag == "ClickOldDevice") {
        ClickOldDevice();
    } else {
        OnTapClose();
        ToSettings();
    }
}

void ChooseDeviceModel::OnTapClose() {
    PageController::HidePage(PageName);
}

void ChooseDeviceModel::BindingSuccess() {
    // In step 3 the player may be waiting for the binding, so the state is worked out again; other
    // steps are left alone.
    if (Step == 3) ClickStart();
}

std::string ChooseDeviceModel::GroupCode(const std::string& code) {
    std::string out;
    // "ABCDEFGHIJKL" becomes "ABCD EFGH IJKL". A shorter code ends in a short group, and anything
    // past twelve characters is cut off.
    for (size_t at = 0; at < code.size() && at < 12; at += 4) {
        if (!out.empty()) out += ' ';
        out += code.substr(at, 4);
    }
    return out;
}

bool ChooseDeviceModel::UpdateSecurityCode(const std::string& securityCode, double expiry) {
    // A reply that comes after the player has left step 2 is ignored, so it can't pull the page to
    // the code.
    if (Step != 2) return false;
    // With no tag, going back from the code leaves the page instead of returning to step 2, where
    // another code could be requested.
    backBtnEvtTag.reset();
    Step = 4;
    SecurityCode = GroupCode(securityCode);
    effectiveTime = expiry;
    return true;
}

bool ChooseDeviceModel::CountDown() {
    if (Step != 4) return false;
    const TimeManager* clock = TimeManager::inst();
    const double now = clock ? clock->ServerTime() : 0;
    // Fractions are cut off: an expiry of 1000 at time 939.4 leaves 60. With less than one whole
    // unit left the result is 0 and the code counts as expired.
    EffectiveTime = static_cast<int>(std::trunc(effectiveTime - now));
    EffectiveTimeStr = TimeFormatter::ConvertToTimeIgnoreHours(static_cast<float>(EffectiveTime));
    // True asks the caller to go on counting. Step stays 4 after expiry, so a caller that went on
    // after false would open the dialog again.
    if (EffectiveTime > 0) return true;
    DialogFront::Show("SecurityCodeInvalid", "SecurityCodeInvalidMsg", "Ok", [] {
        PageController::ShowPopPage("SettingPage", Json{{"SubPage", "Setting"}});
    });
    return false;
}

void DeviceLinkReplies::Install() {
    RPCModelServer::Register("CreateSecurityCodeSuccess", &CreateSecurityCodeSuccess);
    RPCModelServer::Register("LinkToOtherDeviceSuccess", &LinkToOtherDeviceSuccess);
    RPCModelServer::Register("ReplaceAccountSuccess", &ReplaceAccountSuccess);
}

void DeviceLinkReplies::CreateSecurityCodeSuccess(const Json& obj) {
    RPCModelServer::UpdateProfile(obj);
    if (!obj.is_object()) return;
    const std::string code = obj.contains("SecurityCode") ? KV::Utils::TextOf(obj["SecurityCode"]) : "";
    double expiry = 0;
    // The expiry may come as a number or as text. When it is missing or unreadable it stays 0.
    if (obj.contains("EffectiveTime"))
        expiry = obj["EffectiveTime"].is_number()
                     ? obj["EffectiveTime"].get<double>()
                     : std::strtod(KV::Utils::TextOf(obj["EffectiveTime"]).c_str(), nullptr);
    // Sent as a broadcast, so the reply needs no pointer to a model and does no harm when no page
    // is listening.
    Messenger<std::string, double>::Broadcast(ChooseDeviceModel::UpdateSecurityCodeEvent, code, expiry);
}

void DeviceLinkReplies::LinkToOtherDeviceSuccess(const Json& obj) {
    if (!obj.is_object()) return;
    const std::string userId = obj.contains("UserId") ? KV::Utils::TextOf(obj["UserId"]) : "";
    const std::string alias = obj.contains("UserAlias") ? KV::Utils::TextOf(obj["UserAlias"]) : "";
    const int level = ExpDataMgr::Inst().GetLevel(obj.contains("Exp") ? KV::Utils::ToInt(obj["Exp"]) : 0);
    const std::string confirmText = T("Confirm");
    const std::string message =
        LanguageManager::Text("ReplaceConfirmMsg", {engine::FormatArg(alias), engine::FormatArg(level)});
    const std::string tip = LanguageManager::Text("ReplaceConfirmTip", {engine::FormatArg(confirmText)});
    // The player has to type the translated "Confirm" word, which is why the tip names it. The
    // request goes out only from ConfirmTyped.
    ShowReplaceConfirm("ReplaceConfirmTitle", message, tip, confirmText,
                       [userId] { RequestFront::Request("ReplaceAccount", Json::array({userId})); });
}

void DeviceLinkReplies::ReplaceAccountSuccess(const Json& obj) {
    if (!obj.is_object()) return;
    AccountUtils::SwitchAccount(obj.contains("UserId") ? KV::Utils::TextOf(obj["UserId"]) : std::string());
}

void DeviceLinkReplies::ShowReplaceConfirm(const std::string& title, const std::string& message,
                                           const std::string& tip, const std::string& confirmText,
                                           std::function<void()> action) {
    confirmText_ = confirmText;
    // Only one action can wait: a second confirmation replaces the first along with its word.
    pendingReplace_ = std::move(action);
    PageController::ShowPopPage(ConfirmPageName, Json{{"title", title},
                                                      {"message", message},
                                                      {"tip", tip},
                                                      {"confirmText", confirmText},
                                                      {"btnNum", 1}});
}

bool DeviceLinkReplies::ConfirmTyped(const std::string& typed) {
    // The typed text must match exactly, including case and spaces. A mismatch keeps the page and
    // the action, so the player can try again.
    if (typed != confirmText_ || !pendingReplace_) return false;
    PageController::HidePage(ConfirmPageName);
    // Taken out and cleared before it runs, so a second confirmation finds nothing to run, and an
    // action that opens a new confirmation doesn't have it wiped afterwards.
    auto action = std::move(pendingReplace_);
    pendingReplace_ = nullptr;
    action();
    return true;
}
