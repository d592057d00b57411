/*
 * Picks the pause or result page for the current game mode and opens or hides it through the page
 * controller. Install puts these functions behind the UIUtils hooks, and the openers given to Lua
 * in Register call UIUtils, so scripts go through the same hooks. Leaving a battle goes through
 * the loadLevel2 hook, whose default is LoadStartScene.
 */
#include "game/battle/hud/pages/BattlePages.h"

#include "engine/app/App.h"
#include "engine/gui/UIRoot.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "game/battle/port/BattleScreen.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/ui/data/UIUtils.h"
#include "game/ui/pages/PageController.h"

namespace BattlePages {

namespace {

// The battle scenes bring no UI root: pages opened there get one with its UI camera.
void EnsureUIRoot() {
    // Does nothing without a current World or when a UI camera already exists, so repeated calls
    // do not stack up roots.
    if (engine::World::TryCurrent() && !engine::UICamera::First()) engine::UIRoot::Create();
}

GameMode CurrentMode() {
    return LocalUserProfile::inst()->GameMode;
}

}  // namespace

std::string PausePageName(GameMode mode) {
    return mode == GameMode::Normal ? "PausePageEx" : "PausePage";
}

std::string ResultPageName(GameMode mode) {
    switch (mode) {
        case GameMode::Train:
        case GameMode::Normal:
            return "GameOver_NormalOrDare";
        case GameMode::Online:
            return "GameOver_Online";
        case GameMode::Zombie:
        case GameMode::Dare:
            return "GameOver_Zombie";
        // A mode without a result page yields an empty name, which PopupGameResPage takes as
        // nothing to open.
        default:
            return "";
    }
}

void PopupPausePage() {
    const GameMode mode = CurrentMode();
    // The root has to exist before the controller shows a page in it.
    EnsureUIRoot();
    // Training has no way to give up.
    PageDataPtr bag = mode == GameMode::Train ? PageData::Hash("SurrenderBtnStatus", false) : nullptr;
    Pages::PageController::inst()->ShowPopPage(PausePageName(mode), std::move(bag));
}

void HidePausePage() {
    Pages::PageController& pages = *Pages::PageController::inst();
    for (const char* name : {"PausePage", "PausePageEx"})
        if (pages.IsPopPageActive(name)) pages.HidePage(name);
}

void PopupGameResPage() {
    const std::string name = ResultPageName(CurrentMode());
    LocalUserProfile::inst()->VerifyConfList();
    // The pause page goes down even in a mode without a result page, because the empty-name check
    // comes later.
    UIUtils::HidePausePage();
    if (name.empty()) return;
    EnsureUIRoot();
    Pages::PageController::inst()->ShowPopPage(
        name, PageData::Hash("tweenIncludeChildren", true, "childrenTweenGroup", 50));
}

void LoadLevel2() {
    loadLevel2();
}

void LoadStartScene() {
    engine::World* world = engine::World::TryCurrent();
    if (!world) return;
    const std::string& start = engine::CurrentOptions().scene;
    world->LoadScene(start.empty() ? "Empty" : start);
}

// Has to run before UIUtils can reach these functions; the first two Lua functions in Register
// depend on it.
void Install() {
    UIUtils::popupPausePage.Install(&PopupPausePage);
    UIUtils::hidePausePage.Install(&HidePausePage);
    UIUtils::popupGameResPage.Install(&PopupGameResPage);
}

void Register(engine::LuaHost& host) {
    host.RegisterFunction("UIUtils.PopupPausePage", [] { UIUtils::PopupPausePage(); });
    host.RegisterFunction("UIUtils.PopupGameResPage", [] { UIUtils::PopupGameResPage(); });
    host.RegisterFunction("battle.PageShown", [](const std::string& name) {
        return Pages::PageController::inst()->IsPopPageActive(name);
    });
    host.RegisterFunction("battle.FinishPageCompleted",
                          []() -> bool { return BattleScreen::IsFinishPageCompleted(); });
}

}  // namespace BattlePages
