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

void BattlefieldTempMgr::RefreshGoldText() {
    Messenger<>::Broadcast(HudEvents::RefreshGoldInBattlefield);
}
