#pragma once
#include <functional>

#include "engine/scene/PerWorld.h"

class BaseBody;

// The deploy-progress bar of the battle screen, which lives above the battle units: the screen
// installs `bind` for its World. Until then a bar asked for is not shown.
class DeployTimingPanel {
public:
    static inline engine::PerWorld<std::function<void(BaseBody*, float)>> bind;

    // A bar that follows the unit and fills over `sustain` seconds; nothing for 0 or less.
    static void BindObject(BaseBody* unit, float sustain) {
        if (sustain <= 0) return;
        if (auto& fn = bind.get()) fn(unit, sustain);
    }
};
