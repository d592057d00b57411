#pragma once
#include "engine/scene/Ref.h"
#include "game/core/singletons/ComponentSingleton.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

// The references the battle-screen parts share: the UI camera that turns units' world points into
// places on the UI layer (the HUD writes it when it is made), and the in-battle gold text's relay.
class BattlefieldTempMgr : public ComponentSingleton<BattlefieldTempMgr> {
    SK_COMPONENT(BattlefieldTempMgr, ComponentSingleton<BattlefieldTempMgr>)
public:
    engine::Camera* HudCamera() const;
    void HudCamera(engine::Camera* c);
    engine::Transform* UIMgrTrans() const;
    void UIMgrTrans(engine::Transform* t);
    // Kept for templates and scripts; nothing here reads them.
    engine::Ref<engine::Transform> GamePanelTrans;
    engine::Ref<engine::Transform> HighlightItemTrans;
    float highLightRemainTime = 0;

    // "MSG_RefreshGoldInBattlefield" to whoever shows the gold.
    void RefreshGoldText();
    void Release() override {}

private:
    engine::Ref<engine::Camera> hudCamera_;
    engine::Ref<engine::Transform> uiMgrTrans_;
};
