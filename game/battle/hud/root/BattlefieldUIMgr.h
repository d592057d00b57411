#pragma once
#include <string>

#include "engine/resources/Fields.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/battle/port/BattleResult.h"
#include "game/core/singletons/ServiceSingleton.h"
#include "game/data/settings/GameMode.h"

namespace Hud {

// The battle screen as a whole, the root component of the battle scene's UI: brings up the HUD
// and the centre-message page when the scene starts, and at the end of a battle hides the HUD and
// opens the result page after a wait of real time (so a paused or slowed game does not hold it
// back). Registered as "BattlefieldUIMgr" (the battle's forwarder of that name lives in the port).
// Patchable.
class BattlefieldUIMgr : public ServiceSingleton<BattlefieldUIMgr> {
    SK_COMPONENT(BattlefieldUIMgr, ServiceSingleton<BattlefieldUIMgr>)
public:
    SKIRMISH_PATCHABLE_CLASS_NAMED(BattlefieldUIMgr, "BattlefieldUIMgr");
    static constexpr const char* GameMsgTxtPagePath = "Prefab/GUI/Battlefield/GameMsgTxtPage";
    static constexpr const char* MessageListPath = "Prefab/GUI/Battlefield/MessageList";
    static constexpr const char* MinimapPath = "Prefab/GUI/Battlefield/Minimap";
    // After the result page is asked for, the battle scene hears it is ready this much later.
    static constexpr float OverPageReadyDelay = 1;

    engine::TemplateRef battleUIPanelTemplate;

    void Init() override;
    void InitBattleUIPanel();
    // The instance under this root at its origin and scale one; null without a template.
    engine::SceneObject* AddPage(const engine::Template* page);
    // A screen part under this root where its template places it; null (and said) without one.
    engine::SceneObject* AddPart(const std::string& path);
    void Release() override;
    // Starts the end-page task and returns at once. The mode and result do not change what it does.
    void FinishGameInTime(GameMode gameMode, BattleResult battleResult, float delayTime);
    engine::Task PopEndPage(GameMode gameMode, BattleResult battleResult, float delayTime);
    // Ends once needTime seconds of real time have passed since its first step (at once for 0 or less).
    static engine::Task YieldRealTime(float needTime);
    void SetOverPageReady();
};

}  // namespace Hud
