#pragma once
#include "engine/base/Rect.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"

namespace engine {

// The smallest orthographic camera that screen and world positions convert through (pointers onto
// the battlefield), until cameras come with drawing. Screen pixels run from the lower left, y up.
struct OrthoCamera {
    Vector3 position{0, 0, -10};
    // Half the height of the view, in world units.
    float orthographicSize = 360;
    // The part of the screen it shows, 0..1 each way.
    Rect viewport{0, 0, 1, 1};

    // Width over height of what it shows on a screen of that size.
    float aspect(Vector2 screenSize) const;
    Vector2 ScreenToWorld(Vector2 screen, Vector2 screenSize) const;
    Vector2 WorldToScreen(Vector2 world, Vector2 screenSize) const;
    // On the current World's screen (Input::screenSize()).
    Vector2 ScreenToWorld(Vector2 screen) const;
    Vector2 WorldToScreen(Vector2 world) const;
};

}  // namespace engine
