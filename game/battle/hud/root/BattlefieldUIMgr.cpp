/*
 * Builds the battle's screen under one root object and closes it when the battle ends. Init leads
 * to InitBattleUIPanel, which adds the HUD, the message page, the unit bars and the smaller parts
 * in that order. FinishGameInTime starts PopEndPage, which waits, broadcasts the closing of the
 * HUD, opens the result page and has SetOverPageReady called later.
 */
#include "game/battle/hud/root/BattlefieldUIMgr.h"

#include "engine/gui/UIRoot.h"
#include "engine/render/Camera.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self
#include "engine/time/Time.h"
#include "game/battle/field/scene/BattleSceneModules.h"
#include "game/battle/hud/bars/BarPanels.h"
#include "game/battle/hud/bars/HudPlacement.h"
#include "game/battle/hud/panel/BattlefieldTempMgr.h"
#include "game/battle/hud/panel/HudEvents.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/time/RealTimeInvoker.h"
#include "game/ui/data/UIUtils.h"

SK_REGISTER_NAMED(Hud::BattlefieldUIMgr, "BattlefieldUIMgr") {
    t.Field("battleUIPanelTemplate", &Hud::BattlefieldUIMgr::battleUIPanelTemplate);
}

namespace Hud {

void BattlefieldUIMgr::Init() {
    SKIRMISH_PATCHABLE(BattlefieldUIMgr, Init);
    InitBattleUIPanel();
}

void BattlefieldUIMgr::InitBattleUIPanel() {
    SKIRMISH_PATCHABLE(BattlefieldUIMgr, InitBattleUIPanel);
    // Only warns: AddPage returns null for a null template, so the rest of the screen is still
    // built.
    if (!battleUIPanelTemplate.get())
        MyDebug::Debug::LogWarning("BattlefieldUIMgr: no HUD template (" + battleUIPanelTemplate.path() +
                                   ")");
    AddPage(battleUIPanelTemplate.get().get());
    // The centre messages are a page of their own; a battle without it still runs.
    const auto msgPage = engine::Resources::Load<engine::Template>(GameMsgTxtPagePath);
    if (!msgPage) MyDebug::Debug::LogWarning(std::string("BattlefieldUIMgr: no page ") + GameMsgTxtPagePath);
    AddPage(msgPage.get());
    // The bars follow units through the camera the HUD was made under.
    if (engine::Camera* camera = BattlefieldTempMgr::inst()->HudCamera())
        HudPlacement::HudCamera(camera->gameObject()->GetComponent<engine::UICamera>());
    // Comes after the camera has been handed to HudPlacement, since the bars are placed through
    // it.
    BarPanels::AddTo(transform());
    for (const char* path : {MessageListPath, MinimapPath}) AddPart(path);
}

engine::SceneObject* BattlefieldUIMgr::AddPart(const std::string& path) {
    const auto part = engine::Resources::Load<engine::Template>(path);
    if (!part) {
        MyDebug::Debug::LogWarning("BattlefieldUIMgr: no part " + path);
        return nullptr;
    }
    return engine::Instantiate(*part, transform());
}

// Resets position and scale after instantiating, whereas AddPart keeps those of the template.
engine::SceneObject* BattlefieldUIMgr::AddPage(const engine::Template* page) {
    if (!page) return nullptr;
    engine::SceneObject* o = engine::Instantiate(*page, transform());
    o->transform()->localPosition({0, 0, 0});
    o->transform()->localScale(engine::Vector3::One());
    return o;
}

// Drops the template reference; pages already made are not touched here.
void BattlefieldUIMgr::Release() {
    SKIRMISH_PATCHABLE(BattlefieldUIMgr, Release);
    battleUIPanelTemplate = engine::TemplateRef();
}

void BattlefieldUIMgr::FinishGameInTime(GameMode gameMode, BattleResult battleResult, float delayTime) {
    SKIRMISH_PATCHABLE(BattlefieldUIMgr, FinishGameInTime, gameMode, battleResult, delayTime);
    StartTask(PopEndPage(gameMode, battleResult, delayTime), "PopEndPage");
}

// With a delayTime of 2, the HUD is told to close and the result page opens at about 2 seconds,
// and the battle manager hears that the page is ready at about 3.
engine::Task BattlefieldUIMgr::PopEndPage(GameMode, BattleResult, float delayTime) {
    co_await YieldRealTime(delayTime);
    Messenger<bool>::Broadcast(HudEvents::ShouldCloseBattleUIPanel, false);
    RealTimeInvoker::InvokeDelay(RealTimeInvoker::Action(this, &BattlefieldUIMgr::SetOverPageReady),
                                 OverPageReadyDelay);
    UIUtils::PopupGameResPage();
}

// The clock is read once per frame, so the wait ends on the first frame at or past the limit: for
// 0.5 with frames at 0.48 and 0.51, it ends at 0.51.
engine::Task BattlefieldUIMgr::YieldRealTime(float needTime) {
    const double begin = engine::Time::realtimeAsDouble();
    while (needTime > engine::Time::realtimeAsDouble() - begin) co_await engine::NextFrame();
}

// Runs a second after the page was asked for, when the battle manager may be gone, hence the null
// test.
void BattlefieldUIMgr::SetOverPageReady() {
    SKIRMISH_PATCHABLE(BattlefieldUIMgr, SetOverPageReady);
    if (BattleManager* manager = BattleManager::Inst()) manager->SetOverPageReady(true);
}

}  // namespace Hud
