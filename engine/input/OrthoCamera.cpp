/*
 * Converts points between screen pixels and world units by way of fractions of the camera's
 * viewport. The two directions undo each other while the viewport and orthographicSize are
 * positive; position.z plays no part.
 */
#include "engine/input/OrthoCamera.h"

#include "engine/input/Input.h"

namespace engine {

namespace {
Rect Pixels(const Rect& viewport, Vector2 screen) {
    return {viewport.x * screen.x, viewport.y * screen.y, viewport.width * screen.x,
            viewport.height * screen.y};
}
}  // namespace

float OrthoCamera::aspect(Vector2 screenSize) const {
    Rect r = Pixels(viewport, screenSize);
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Vector2 OrthoCamera::ScreenToWorld(Vector2 screen, Vector2 screenSize) const {
    Rect r = Pixels(viewport, screenSize);
    if (!(r.width > 0) || !(r.height > 0)) return {position.x, position.y};
    // u and v run from -0.5 to 0.5 across the viewport and go beyond that outside it. With the
    // defaults on a 1280 by 720 screen, pixel (1280, 720) gives 0.5 each and lands at (640, 360).
    float u = (screen.x - r.x) / r.width - 0.5f, v = (screen.y - r.y) / r.height - 0.5f;
    return {position.x + u * 2 * orthographicSize * aspect(screenSize),
            position.y + v * 2 * orthographicSize};
}

Vector2 OrthoCamera::WorldToScreen(Vector2 world, Vector2 screenSize) const {
    Rect r = Pixels(viewport, screenSize);
    if (!(orthographicSize > 0)) return r.center();
    float u = (world.x - position.x) / (2 * orthographicSize * aspect(screenSize)) + 0.5f;
    float v = (world.y - position.y) / (2 * orthographicSize) + 0.5f;
    return {r.x + u * r.width, r.y + v * r.height};
}

Vector2 OrthoCamera::ScreenToWorld(Vector2 screen) const {
    return ScreenToWorld(screen, Input::screenSize());
}

Vector2 OrthoCamera::WorldToScreen(Vector2 world) const {
    return WorldToScreen(world, Input::screenSize());
}

}  // namespace engine
