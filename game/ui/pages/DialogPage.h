#pragma once
#include <optional>
#include <string>

#include "engine/resources/Fields.h"
#include "game/ui/pages/BasePage.h"

// The standard modal dialog: a title, a message and one centre button or a left and a right one.
// A button's action runs only once the dialog has left the shown set, so an action that opens
// another page finds the controller without this dialog. Patchable.
class DialogPage : public BasePage {
    SK_COMPONENT(DialogPage, BasePage)
    WEFT_CONTEXT(DialogPage, BasePage)
    WEFT_PROPERTY(Title, std::string)
    WEFT_PROPERTY(Message, std::string)
    WEFT_PROPERTY(CenterBtnTxt, std::string)
    WEFT_PROPERTY(LeftBtnTxt, std::string)
    WEFT_PROPERTY(RightBtnTxt, std::string)
    WEFT_PROPERTY(BtnNum, int)
    WEFT_PROPERTY(CloseVisible, bool)
public:
    SKIRMISH_PATCHABLE_CLASS(DialogPage);
    using Action = PageData::Callback;
    // A language key, or none (the caller's null).
    using Key = std::optional<std::string>;
    static constexpr const char* DefaultPageName = "ConfirmPage";

    using BasePage::Show;
    static void Show(const Key& title, const Key& message, const Key& centerBtnTxt, Action btnEvtHandle,
                     PageDataPtr pageData = nullptr);
    static void Show(const Key& title, const Key& message, const Key& leftBtnTxt, Action leftBtnEvtHandle,
                     const Key& rightBtnTxt, Action rightBtnEvtHandle, PageDataPtr pageData = nullptr);

    virtual void ClickClose();
    virtual void OnTapCenterBtn();
    virtual void OnTapLeftBtn();
    virtual void OnTapRightBtn();
    WEFT_COMMAND(ClickClose)
    WEFT_COMMAND(OnTapCenterBtn)
    WEFT_COMMAND(OnTapLeftBtn)
    WEFT_COMMAND(OnTapRightBtn)

    Action centerBtnEvtHandle, leftBtnEvtHandle, rightBtnEvtHandle;
    engine::TemplateRef centerBtnTemplate, leftBtnTemplate, rightBtnTemplate;
    engine::Ref<engine::SceneObject> centerBtn, leftBtn, rightBtn;
    bool exitPageWhenTapAnyBtn = true;

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;
    void OnFinishDismiss(const PageDataPtr& data) override;

private:
    static void Open(PageDataPtr bag);
    // Made once from its template, a child of the page at `at`.
    engine::SceneObject* MakeButton(engine::Ref<engine::SceneObject>& button, const engine::TemplateRef& from,
                                    const engine::Vector3& at);
    void AfterTap();
};

// A plain dialog page under its own template.
class ConfirmDialogPage : public DialogPage {
    SK_COMPONENT(ConfirmDialogPage, DialogPage)
    WEFT_CONTEXT(ConfirmDialogPage, DialogPage)
public:
    SKIRMISH_PATCHABLE_CLASS(ConfirmDialogPage);
};
