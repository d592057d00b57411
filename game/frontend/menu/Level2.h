#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"
#include "game/ui/pages/BasePage.h"

// The main-menu scene: today's daily bonus, the main page as the base page, the alias check, the
// dare-mode period and the automatic pop-up.
class Level2 : public engine::Behaviour {
    SK_COMPONENT(Level2, engine::Behaviour)
public:
    engine::Ref<engine::SceneObject> MainPage;

    void Awake() override;
    void Start() override;
    // After 1 s of game time, an alias the filters change is sent changed ("ChangeAliasAuto").
    engine::Task CheckUserAlias();
    static constexpr int AliasLength = 24;
};

// Shows a pending update notice once the main page stands alone, when no UI tutorial runs.
class AutoPop : public engine::Behaviour {
    SK_COMPONENT(AutoPop, engine::Behaviour)
public:
    void Start() override;
    void Pop();
};

// The update notice: its text, and a button that starts the training battle for the one key that
// asks for it.
class UpgradeVersionPage : public BasePage {
    SK_COMPONENT(UpgradeVersionPage, BasePage)
    WEFT_CONTEXT(UpgradeVersionPage, BasePage)
    WEFT_PROPERTY(Msg, std::string)
    WEFT_PROPERTY(BtnText, std::string)
public:
    static constexpr const char* Name = "UpgradeVersion_Page";
    static constexpr const char* TutorialKey = "Upgrade_1.1.0";
    bool enterTutorial = false;

    void ClickOk();
    void ClickClose();
    WEFT_COMMAND(ClickOk)
    WEFT_COMMAND(ClickClose)

protected:
    void OnCreate(const PageDataPtr& data) override;
};

// The platform's back key: the channel SDK's exit when it has one, else a quit dialog.
class Back : public engine::Behaviour {
    SK_COMPONENT(Back, engine::Behaviour)
public:
    void Update() override;
    // Whether a press now is acted on: the package is loaded and no battle waits for its result page.
    static bool Acts();
    static void OnBack();
};
