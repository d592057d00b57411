#pragma once
#include <string>

#include "engine/gui/UIRoot.h"
#include "engine/render/Camera.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "tests/game/battle/support/BattleFixture.h"

namespace bars_test {

// The fixture's battle with the shipped content, a main camera at x 0 (1280 units wide), a UI root
// and quarter-second frames (exact on the game clock).
class BarsFixture : public battle_test::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        engine::Resources::SetContentDir(std::string(SK_SOURCE_DIR) + "/content");
        engine::SceneObject* cam = world_->CreateObject("Main Camera");
        cam->tag("MainCamera");
        cam->transform()->position({0, 0, -10});
        mainCamera = cam->AddComponent<engine::Camera>();
        mainCamera->orthographicSize(360);
        ui = engine::UIRoot::Create();
    }

    // A shipped template made under the UI camera, as the HUD makes its parts.
    engine::SceneObject* AddToUI(const std::string& path) {
        auto t = engine::Resources::Load<engine::Template>(path);
        return engine::Instantiate(*t, engine::UICamera::First()->transform());
    }

    void Quarters(int n) {
        for (int i = 0; i < n; ++i) world_->Frame(0.25);
    }

    engine::Camera* mainCamera = nullptr;
    engine::UIRoot* ui = nullptr;
};

}  // namespace bars_test
