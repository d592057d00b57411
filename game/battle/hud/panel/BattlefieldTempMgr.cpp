/*
 * Keeps the shared UI camera and UI transform behind getter and setter overloads of one name, and
 * passes on the gold refresh notice. The getters return raw pointers that can be null, so callers
 * check them before use.
 */
#include "game/battle/hud/panel/BattlefieldTempMgr.h"

#include "engine/render/Camera.h"
#include "engine/resources/Fields.h"
#include "engine/scene/TypeRegistry.h"
#include "game/battle/hud/panel/HudEvents.h"
#include "game/core/events/Messenger.h"

SK_REGISTER(BattlefieldTempMgr) {
    t.Field("GamePanelTrans", &BattlefieldTempMgr::GamePanelTrans)
        .Field("HighlightItemTrans", &BattlefieldTempMgr::HighlightItemTrans)
        .Field("highLightRemainTime", &BattlefieldTempMgr::highLightRemainTime);
}

engine::Camera* BattlefieldTempMgr::HudCamera() const {
    return hudCamera_.get();
}

void BattlefieldTempMgr::HudCamera(engine::Camera* c) {
    hudCamera_ = engine::Ref<engine::Camera>(c);
}

engine::Transform* BattlefieldTempMgr::UIMgrTrans() const {
    return uiMgrTrans_.get();
}

void BattlefieldTempMgr::UIMgrTrans(engine::Transform* t) {
    uiMgrTrans_ = engine::Ref<engine::Transform>(t);
}

// The notice carries no amount, so a listener has to fetch the current gold itself.
void BattlefieldTempMgr::RefreshGoldText() {
    Messenger<>::Broadcast(HudEvents::RefreshGoldInBattlefield);
}
