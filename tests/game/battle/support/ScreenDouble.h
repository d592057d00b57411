#pragma once
#include <functional>
#include <memory>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "game/battle/port/BattleScreen.h"

namespace battle_test {

// A battle screen that hands its deploy bars to a test and shakes a node the test gives.
class ScreenDouble : public BattleScreen {
public:
    std::function<void(BaseBody*, float)> onDeployBar;
    engine::Ref<engine::Transform> shakeNode;

    void BindDeployBar(BaseBody* unit, float sustain) override {
        if (onDeployBar) onDeployBar(unit, sustain);
    }
    engine::Transform* ShakeTrans() override { return shakeNode.get(); }

    // Made and installed for the running World.
    static std::shared_ptr<ScreenDouble> Install() {
        auto screen = std::make_shared<ScreenDouble>();
        BattleScreen::Install(screen);
        return screen;
    }
};

}  // namespace battle_test
