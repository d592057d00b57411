#pragma once
#include "engine/base/Vector3.h"

namespace engine {
class UICamera;
}

namespace Hud {

// Where a battle point shows on the UI layer: through the main camera to the screen, then through
// the UI toolkit's camera. The battle UI root hands that camera over when the HUD is made; until
// then the first UI camera of the World serves.
class HudPlacement {
public:
    static void HudCamera(engine::UICamera* camera);
    static engine::UICamera* HudCamera();
    // The UI point (z 0); the point itself (z 0) while either camera is missing.
    static engine::Vector3 WorldToHud(engine::Vector3 world);
};

}  // namespace Hud
