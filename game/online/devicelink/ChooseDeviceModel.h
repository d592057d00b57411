#pragma once
#include <functional>
#include <optional>
#include <string>

#include "game/core/base/Json.h"
#include "game/core/events/EventName.h"

// The device-link flow: which of the six panels shows, its texts, the security code with its
// countdown, the typed code and the refusal rule for a new device. The page drives it (its
// buttons, the events, a once-a-second CountDown while on panel 4).
class ChooseDeviceModel {
public:
    static inline constexpr EventName<std::string, double> UpdateSecurityCodeEvent{"UpdateSecurityCode"};
    static inline const std::string PageName = "DeviceLinkPage";

    int Step = 0;
    std::string LinkSameSystem, LinkSameSystemTitle, LinkSameSystemMsg, DataBindingWarning;
    std::string ButtonSprite = "H_BTN1";
    bool ButtonVisible = false;
    std::string ButtonText, SecurityCode, InputCode;
    int EffectiveTime = 0;
    std::string EffectiveTimeStr, WrongAccountErrorTitle, WrongAccountErrorMsg;
    std::optional<std::string> backBtnEvtTag;
    double effectiveTime = -1;  // the shown code's expiry, server seconds

    void ClickStart();
    void ClickOldDevice();
    void ClickNewDevice();
    void ClickSameSystem();
    void ClickOtherSystem();
    void ClickLinkDevice();
    void ClickOk();
    void ClickButton();
    void OnTapBack();
    void OnTapClose();
    void OnInputChanged() { ButtonSprite = "H_BTN1"; }
    void BindingSuccess();
    // Only on panel 2; true when the countdown is to start (its first call at once).
    bool UpdateSecurityCode(const std::string& securityCode, double expiry);
    // False when the repetition is to stop.
    bool CountDown();

    // Three groups of four separated by spaces; a shorter code shows the groups it has.
    static std::string GroupCode(const std::string& code);
    // Whether a new device may take another profile: not when it is bound to the signed-in
    // account and either past the replace level or without adverts.
    static bool MayReplace();
};

// The device link's server replies; registered by Install.
class DeviceLinkReplies {
public:
    static void Install();
    static void CreateSecurityCodeSuccess(const Json& obj);
    static void LinkToOtherDeviceSuccess(const Json& obj);
    static void ReplaceAccountSuccess(const Json& obj);
    // The confirmation dialog's page and its data ("title", "message", "tip", "confirmText",
    // "btnNum"); the action waits in `pendingReplace` for the typed word.
    static inline const std::string ConfirmPageName = "ReplaceAccountConfirmPage";
    static void ShowReplaceConfirm(const std::string& title, const std::string& message,
                                   const std::string& tip, const std::string& confirmText,
                                   std::function<void()> action);
    // The dialog's button: runs the action only when the typed text is the word, exactly.
    static bool ConfirmTyped(const std::string& typed);

private:
    static inline std::string confirmText_;
    static inline std::function<void()> pendingReplace_;
};
