#pragma once
#include "engine/base/Color.h"
#include "game/core/util/ColorChannels.h"

namespace engine {
class SceneObject;
}

// Tints a unit's sprites in its team's colour: blue for the player's side, red for the other.
class BodyColorMaker {
public:
    static constexpr engine::Color Red = ColorChannels::ConvertColor(220, 84, 84, 255);
    static constexpr engine::Color Blue = ColorChannels::ConvertColor(100, 190, 255, 255);

    static void SetColorWithTeam(engine::SceneObject* obj, bool ifA);
    // Every sprite renderer on obj and its descendants that is active in the hierarchy; the
    // inactive ones keep their tint.
    static void SetColor(engine::SceneObject* obj, engine::Color color);
};
