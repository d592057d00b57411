#pragma once
#include <string>

// A colour look-up asset: the resource path of its colour texture and an intensity.
struct ColorConfig {
    std::string colorTex;
    float intensity = 0.0f;
};
