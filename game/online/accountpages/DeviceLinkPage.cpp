/*
 * The device-link page mirrors its flow model: a command or an event changes the model, then Sync
 * publishes the model's values to the view. Typed text is the one value that travels the other
 * way, through OnTyped. Updates of the security code start a one-second countdown, which runs
 * until the model ends it or the page is disabled. The replacement dialog is separate: Show packs
 * its texts and action into a page bag, and OnBringIn unpacks the word that the button later
 * compares.
 */
#include "game/online/accountpages/DeviceLinkPage.h"

#include <utility>

#include "game/core/base/Callback.h"
#include "game/core/events/Messenger.h"
#include "game/online/binding/SocialAccountChecker.h"
#include "game/ui/pages/PageController.h"

SK_REGISTER(DeviceLinkPageLogic) {}
SK_REGISTER(ReplaceAccountConfirmDialogPage) {}
WEFT_REGISTER(DeviceLinkPageLogic);
WEFT_REGISTER(ReplaceAccountConfirmDialogPage);

void DeviceLinkPageLogic::Awake() {
    BasePage::Awake();
    // Sync also writes this property. OnTyped then finds the model and the property equal and
    // returns, so publishing does not feed back into the flow.
    InputCodeProperty().OnChange.Add(::Callback<>(this, &DeviceLinkPageLogic::OnTyped));
    Sync();
}

void DeviceLinkPageLogic::OnEnable() {
    BasePage::OnEnable();
    // The flag pairs each registration with one removal: enabling twice without a disable between
    // adds no second listener, which would handle each event twice.
    if (listening_) return;
    listening_ = true;
    Messenger<std::string, double>::AddListener(
        ChooseDeviceModel::UpdateSecurityCodeEvent,
        ::Callback<std::string, double>(this, &DeviceLinkPageLogic::UpdateSecurityCode));
    Messenger<>::AddListener(AccountReplies::BindingSuccessEvent,
                             ::Callback<>(this, &DeviceLinkPageLogic::BindingSuccess));
}

void DeviceLinkPageLogic::OnDisable() {
    BasePage::OnDisable();
    if (listening_) {
        listening_ = false;
        Messenger<std::string, double>::RemoveListener(
            ChooseDeviceModel::UpdateSecurityCodeEvent,
            ::Callback<std::string, double>(this, &DeviceLinkPageLogic::UpdateSecurityCode));
        Messenger<>::RemoveListener(AccountReplies::BindingSuccessEvent,
                                    ::Callback<>(this, &DeviceLinkPageLogic::BindingSuccess));
    }
    // OnEnable does not restart the countdown; it takes a new security-code event to do so.
    CancelInvoke();
}

void DeviceLinkPageLogic::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    ClickStart();
}

void DeviceLinkPageLogic::Sync() {
    Step(model.Step);
    LinkSameSystem(model.LinkSameSystem);
    LinkSameSystemTitle(model.LinkSameSystemTitle);
    LinkSameSystemMsg(model.LinkSameSystemMsg);
    DataBindingWarning(model.DataBindingWarning);
    ButtonSprite(model.ButtonSprite);
    ButtonVisible(model.ButtonVisible);
    ButtonText(model.ButtonText);
    SecurityCode(model.SecurityCode);
    InputCode(model.InputCode);
    EffectiveTime(model.EffectiveTime);
    EffectiveTimeStr(model.EffectiveTimeStr);
    WrongAccountErrorTitle(model.WrongAccountErrorTitle);
    WrongAccountErrorMsg(model.WrongAccountErrorMsg);
}

void DeviceLinkPageLogic::OnTyped() {
    if (model.InputCode == InputCode()) return;
    model.InputCode = InputCode();
    model.OnInputChanged();
    // Only the button's look is published at once. Other values the model changed here go out with
    // the next Sync, which Update runs each frame while the page is shown.
    ButtonSprite(model.ButtonSprite);
}

void DeviceLinkPageLogic::UpdateSecurityCode(const std::string& securityCode, double effectiveTime) {
    const bool shown = model.UpdateSecurityCode(securityCode, effectiveTime);
    Sync();
    if (!shown) return;
    // A new code may arrive while the old one still counts. Without this cancel two repeats would
    // run, and CountDown would be called twice a second.
    CancelInvoke();
    InvokeRepeating(CountDownName, 0, 1, [this] { CountDown(); });
}

void DeviceLinkPageLogic::BindingSuccess() {
    Run(&ChooseDeviceModel::BindingSuccess);
}

void DeviceLinkPageLogic::CountDown() {
    const bool goOn = model.CountDown();
    Sync();
    if (!goOn) CancelInvoke(CountDownName);
}

void ReplaceAccountConfirmDialogPage::Show(const std::string& title, const std::string& message,
                                           const std::string& tip, const std::string& confirmText,
                                           Action action, PageDataPtr pageData) {
    if (!pageData) pageData = std::make_shared<PageData>();
    pageData->Set("title", title);
    pageData->Set("message", message);
    pageData->Set("tip", tip);
    pageData->Set("confirmText", confirmText);
    // An empty action is stored as an empty value, not as a callable with nothing in it.
    pageData->Set("centerbtnEvtHandle", action ? PageData::Value(std::move(action)) : PageData::Value());
    pageData->Set("btnNum", 1);
    // The name is read before the call because the bag is moved in that same call. A "pageName"
    // already in the caller's bag wins over the default.
    const std::string name = pageData->GetOr<std::string>("pageName", PageName);
    Pages::PageController::inst()->ShowPopPage(name, std::move(pageData));
}

void ReplaceAccountConfirmDialogPage::OnBringIn(const PageDataPtr& data) {
    DialogPage::OnBringIn(data);
    confirmText = data->GetOr<std::string>("confirmText", "");
    Tip(data->GetOr<std::string>("tip", ""));
    Input("");
}

void ReplaceAccountConfirmDialogPage::OnTapCenterBtn() {
    // A mismatch leaves the dialog open and does nothing else: for the word "REPLACE", neither
    // "replace" nor "REPLACE " passes.
    if (Input() != confirmText) return;
    // Shown from the server's reply, whose bag cannot carry the action: the replacement waits there.
    if (!centerBtnEvtHandle)
        centerBtnEvtHandle = [typed = Input()] { DeviceLinkReplies::ConfirmTyped(typed); };
    DialogPage::OnTapCenterBtn();
}
