#include "game/frontend/startup/StartupScript.h"

#include <algorithm>
#include <optional>

#include "engine/platform/Platform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "game/core/base/Json.h"
#include "game/data/local/Identifys.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/frontend/loader/LoadingModel.h"
#include "game/frontend/startup/Level0.h"
#include "game/frontend/startup/Level1.h"
#include "game/frontend/startup/SceneChain.h"
#include "game/ui/pages/DialogPage.h"
#include "game/ui/pages/PageController.h"

namespace {

DialogPage* ShownDialog() {
    if (!Pages::PageController::Exist()) return nullptr;
    Pages::PageController* pages = Pages::PageController::inst();
    if (!pages->IsPopPageActive(DialogPage::DefaultPageName)) return nullptr;
    engine::SceneObject* page = pages->GetActivePage(DialogPage::DefaultPageName);
    return page ? page->GetComponent<DialogPage>() : nullptr;
}

const LoadingModel* SceneBar() {
    engine::World& world = engine::World::Current();
    if (Level1* l = world.FindObjectOfType<Level1>()) return &l->loadingModel();
    if (Level0* l = world.FindObjectOfType<Level0>()) return &l->loadingModel();
    return nullptr;
}

}  // namespace

void StartupScript::Register(engine::LuaHost& host) {
    // The chain as a player sees it: the fixed scene, the scene file shown, the loading screen's
    // bar and cover, the dialog on top (its shown texts).
    host.RegisterFunction("startup.State", [] {
        Json state{{"scene", engine::World::Current().activeScene()}, {"userId", Identifys::UserId()}};
        if (const auto& level = LevelManager::currentLevel()) state["level"] = *level;
        if (const LoadingModel* bar = SceneBar())
            state["bar"] = Json{{"progress", bar->LoadingProgress()},
                                {"alpha", bar->BgAlpha()},
                                {"text", bar->LoadingText()},
                                {"tip", bar->LoadingTip()},
                                {"logo", bar->LogoName()}};
        if (DialogPage* d = ShownDialog())
            state["dialog"] =
                Json{{"title", d->Title()}, {"message", d->Message()}, {"button", d->CenterBtnTxt()}};
        return state;
    });
    // The dialog's one button; false when no dialog is up.
    host.RegisterFunction("startup.TapDialog", [] {
        DialogPage* d = ShownDialog();
        if (!d) return false;
        d->OnTapCenterBtn();
        return true;
    });
    // The training taken as done, as its end leaves the player: its stage recorded and the army
    // queue the training's result post sets (the training's own bar had put E1 and E2 in it).
    const auto completeTraining = [] {
        if (TSRecordMgr::inst().IsCompleteToturial(ToturialStage::TS_InGame_00)) return;
        TSRecordMgr::inst().SetStageComplete(ToturialStage::TS_InGame_00);
        LocalUserProfile::inst()->ConfArmyList({"E1"});
    };
    host.RegisterFunction("startup.CompleteTraining", completeTraining);
    // The training and the menu stages up to `last` (all five when left out) recorded, as for a
    // player who went through them: for scripts whose subject is not the tutorial.
    host.RegisterFunction("startup.CompleteTutorials", [completeTraining](std::optional<int> last) {
        completeTraining();
        TSRecordMgr& stages = TSRecordMgr::inst();
        const int through = std::min(last.value_or(5), static_cast<int>(ToturialStage::TS_Back2Main_05));
        for (int s = static_cast<int>(ToturialStage::TS_Main_01); s <= through; ++s)
            if (!stages.IsCompleteToturial(static_cast<ToturialStage>(s)))
                stages.SetStageComplete(static_cast<ToturialStage>(s));
    });
    // An account switch's way back to the sign-in scene.
    host.RegisterFunction("startup.LoadToLevel1", [] { KV::SceneSwitch::LoadToLevel1(); });
    host.RegisterFunction("platform.SetNetworkReachable",
                          [](bool reachable) { engine::Platform::SetNetworkReachable(reachable); });
}
