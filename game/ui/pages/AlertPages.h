#pragma once
#include <string>

#include "game/ui/pages/BasePage.h"

namespace engine {
class UIGrid;
}

// A small alert: a title, a body text and up to two buttons (or one and an icon button). Its
// buttons run their actions at once and leave the page up; the actions close it. Patchable.
class AlertDialogPage : public BasePage {
    SK_COMPONENT(AlertDialogPage, BasePage)
    WEFT_CONTEXT(AlertDialogPage, BasePage)
    WEFT_PROPERTY(titleText, std::string)
    WEFT_PROPERTY(contentText, std::string)
    WEFT_PROPERTY(btn1Text, std::string)
    WEFT_PROPERTY(btn2Text, std::string)
    WEFT_PROPERTY(CloseVisible, bool, true)
public:
    SKIRMISH_PATCHABLE_CLASS(AlertDialogPage);
    using Action = PageData::Callback;

    // The alert page alive in the scene.
    static AlertDialogPage* Instance;

    void OnTapButton1();
    void OnTapButton2();
    void OnTapClose();
    void ClickClose();
    // Clears both actions and hides the page.
    void HidePage();
    WEFT_COMMAND(OnTapButton1)
    WEFT_COMMAND(OnTapButton2)
    WEFT_COMMAND(OnTapClose)
    WEFT_COMMAND(ClickClose)
    WEFT_COMMAND(HidePage)

    engine::Ref<engine::SceneObject> transBtn1, transBtn2, transIconBtn;
    engine::Ref<engine::UIGrid> btnContainer;
    Action leftBtnEvtHandle, rightBtnEvtHandle;

    void Awake() override;
    void OnDestroy() override;

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;
};

// The notice that a game mode is still locked; every button closes it.
class AlertUnlockPage : public BasePage {
    SK_COMPONENT(AlertUnlockPage, BasePage)
    WEFT_CONTEXT(AlertUnlockPage, BasePage)
    WEFT_PROPERTY(titleText, std::string)
    WEFT_PROPERTY(content1Text, std::string)
    WEFT_PROPERTY(content2Text, std::string)
public:
    void OnTapClose() { Hide(); }
    void ClickClose() { Hide(); }
    void OnTapButton() { Hide(); }
    WEFT_COMMAND(OnTapClose)
    WEFT_COMMAND(ClickClose)
    WEFT_COMMAND(OnTapButton)

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;
};
