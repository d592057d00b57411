#pragma once
#include <string>

#include "game/online/devicelink/ChooseDeviceModel.h"
#include "game/ui/pages/DialogPage.h"

// The device-link page over its flow: the panels, texts and the code the flow holds are published
// to the view, the buttons run the flow's steps, the typed code goes back into it. While enabled it
// hears the security code and a binding, and while the code shows it counts down once a second.
class DeviceLinkPageLogic : public BasePage {
    SK_COMPONENT(DeviceLinkPageLogic, BasePage)
    WEFT_CONTEXT(DeviceLinkPageLogic, BasePage)
    WEFT_PROPERTY(Step, int, 0)
    WEFT_PROPERTY(LinkSameSystem, std::string)
    WEFT_PROPERTY(LinkSameSystemTitle, std::string)
    WEFT_PROPERTY(LinkSameSystemMsg, std::string)
    WEFT_PROPERTY(DataBindingWarning, std::string)
    WEFT_PROPERTY(ButtonSprite, std::string)
    WEFT_PROPERTY(ButtonVisible, bool, false)
    WEFT_PROPERTY(ButtonText, std::string)
    WEFT_PROPERTY(SecurityCode, std::string)
    WEFT_PROPERTY(InputCode, std::string)
    WEFT_PROPERTY(EffectiveTime, int, 0)
    WEFT_PROPERTY(EffectiveTimeStr, std::string)
    WEFT_PROPERTY(WrongAccountErrorTitle, std::string)
    WEFT_PROPERTY(WrongAccountErrorMsg, std::string)
public:
    static inline const std::string CountDownName = "CountDown";
    ChooseDeviceModel model;

    void ClickStart() { Run(&ChooseDeviceModel::ClickStart); }
    void ClickOldDevice() { Run(&ChooseDeviceModel::ClickOldDevice); }
    void ClickNewDevice() { Run(&ChooseDeviceModel::ClickNewDevice); }
    void ClickSameSystem() { Run(&ChooseDeviceModel::ClickSameSystem); }
    void ClickOtherSystem() { Run(&ChooseDeviceModel::ClickOtherSystem); }
    void ClickLinkDevice() { Run(&ChooseDeviceModel::ClickLinkDevice); }
    void ClickOk() { Run(&ChooseDeviceModel::ClickOk); }
    void ClickButton() { Run(&ChooseDeviceModel::ClickButton); }
    void OnTapBack() { Run(&ChooseDeviceModel::OnTapBack); }
    void OnTapClose() { Run(&ChooseDeviceModel::OnTapClose); }
    void OnInputChanged() { Run(&ChooseDeviceModel::OnInputChanged); }
    WEFT_COMMAND(ClickStart)
    WEFT_COMMAND(ClickOldDevice)
    WEFT_COMMAND(ClickNewDevice)
    WEFT_COMMAND(ClickSameSystem)
    WEFT_COMMAND(ClickOtherSystem)
    WEFT_COMMAND(ClickLinkDevice)
    WEFT_COMMAND(ClickOk)
    WEFT_COMMAND(ClickButton)
    WEFT_COMMAND(OnTapBack)
    WEFT_COMMAND(OnTapClose)
    WEFT_COMMAND(OnInputChanged)

    void UpdateSecurityCode(const std::string& securityCode, double effectiveTime);
    void BindingSuccess();
    void CountDown();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // The flow may change later than a command (a sign-in answers in another frame). Not shown,
    // the page keeps what it was given.
    void Update() override {
        if (shown) Sync();
    }
    // The flow's values into the published ones (a change notifies the view).
    void Sync();

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;

private:
    template <typename Step>
    void Run(Step step) {
        (model.*step)();
        Sync();
    }
    void OnTyped();
    bool listening_ = false;
};

// The replacement's confirmation: a dialog whose one button works only once the confirmation word
// has been typed exactly (case included). Without an action of its own in the bag the button hands
// the typed word to the device link's pending replacement.
class ReplaceAccountConfirmDialogPage : public DialogPage {
    SK_COMPONENT(ReplaceAccountConfirmDialogPage, DialogPage)
    WEFT_CONTEXT(ReplaceAccountConfirmDialogPage, DialogPage)
    WEFT_PROPERTY(Tip, std::string)
    WEFT_PROPERTY(Input, std::string)
public:
    static constexpr const char* PageName = "ReplaceAccountConfirmPage";
    std::string confirmText;

    using DialogPage::Show;
    static void Show(const std::string& title, const std::string& message, const std::string& tip,
                     const std::string& confirmText, Action action, PageDataPtr pageData = nullptr);
    void OnTapCenterBtn() override;

protected:
    void OnBringIn(const PageDataPtr& data) override;
};
