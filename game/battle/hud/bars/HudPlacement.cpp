/*
 * Converts battlefield positions to positions on the UI layer, using the UI camera handed over for
 * the current World or else the first one found.
 */
#include "game/battle/hud/bars/HudPlacement.h"

#include "engine/gui/UIRoot.h"
#include "engine/render/Camera.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"

namespace Hud {

namespace {
engine::PerWorld<engine::Ref<engine::UICamera>> given;
}

void HudPlacement::HudCamera(engine::UICamera* camera) {
    *given = camera;
}

engine::UICamera* HudPlacement::HudCamera() {
    // An empty link falls through to First(), whose result may also be null; WorldToHud checks for
    // that.
    if (engine::UICamera* c = given->get()) return c;
    return engine::UICamera::First();
}

engine::Vector3 HudPlacement::WorldToHud(engine::Vector3 world) {
    engine::UICamera* ui = HudCamera();
    const engine::Camera* main = engine::Camera::main();
    if (!ui || !main) return {world.x, world.y, 0};
    const engine::Vector3 p = ui->WorldToUI(world, *main);
    return {p.x, p.y, 0};
}

}  // namespace Hud
