/*
 * Creates the health and deploy bar panels from their templates, skipping a panel that already
 * exists, so AddTo can be called again. The script function battle.ShowBars finds or creates a UI
 * camera first and then takes the same path.
 */
#include "game/battle/hud/bars/BarPanels.h"

#include <stdexcept>

#include "engine/gui/UIRoot.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/script/LuaHost.h"
#include "game/battle/hud/bars/DeployTimingPanel.h"
#include "game/battle/hud/bars/HpBarPanel.h"

namespace Hud {

namespace {
void Add(const std::string& path, engine::Transform* parent) {
    auto t = engine::Resources::Load<engine::Template>(path);
    // A missing template throws instead of leaving the screen without bars unnoticed.
    if (!t) throw std::runtime_error("no template " + path);
    engine::Instantiate(*t, parent);
}
}  // namespace

void BarPanels::AddTo(engine::Transform* parent) {
    if (!HpBarPanel::Exist()) Add(HpBarPanelPath, parent);
    if (!DeployTimingPanel::Exist()) Add(DeployTimingPanelPath, parent);
}

void BarPanels::Register(engine::LuaHost& host) {
    host.RegisterFunction("battle.ShowBars", [] {
        engine::UICamera* camera = engine::UICamera::First();
        if (!camera) {
            engine::UIRoot::Create();
            // Creating the root is expected to bring a camera, so the lookup is repeated; if there
            // is still none, the call throws.
            camera = engine::UICamera::First();
        }
        if (!camera) throw std::runtime_error("no UI camera");
        AddTo(camera->transform());
    });
}

}  // namespace Hud
