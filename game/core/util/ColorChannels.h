#pragma once
#include "engine/base/Color.h"

// Colours written as 0-255 channel values. The factor is 0.00392, a little under 1/255, so 255
// gives 0.9996: the team colours and the interface's text colours were tuned with it.
namespace ColorChannels {

inline constexpr float CX = 0.00392f;

constexpr engine::Color ConvertColor(float r, float g, float b, float a) {
    return {r * CX, g * CX, b * CX, a * CX};
}

}  // namespace ColorChannels
