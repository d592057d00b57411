/*
 * Keeps enabled cameras in the render system's list, picks and orders them for drawing, and
 * converts points between world, viewport and screen. Viewport space is the hub: world to screen
 * and back are each two conversions chained through it. All of them derive from the transform, the
 * clamped pixel rectangle and the orthographic size at the time of the call, so results change
 * when the screen is resized.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/render/RenderFields.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"

namespace engine {

SK_REGISTER(Camera) {
    t.Field("orthographicSize", &Camera::orthographicSize_)
        .Field("depth", &Camera::depth_)
        .Field("rect", &Camera::rect_)
        .Field("backgroundColor", &Camera::backgroundColor_)
        .Field("clearFlags", &Camera::clearFlags_)
        .Field("cullingMask", &Camera::cullingMask_);
}

Camera::~Camera() {
    // TryGet allows for a camera that outlives the render system. Remove ignores a camera that is
    // no longer listed, so running after OnDisable does no harm.
    if (RenderSystem* s = RenderSystem::TryGet()) s->cameras().Remove(this);
}

void Camera::OnEnable() {
    RenderSystem::Get().cameras().Add(this);
}

void Camera::OnDisable() {
    RenderSystem::Get().cameras().Remove(this);
}

Camera* Camera::main() {
    RenderSystem* s = RenderSystem::TryGet();
    if (!s) return nullptr;
    Camera* found = nullptr;
    s->cameras().ForEach([&](Camera* c) {
        // ForEach has no early exit, so the test on found keeps the first match. List order
        // decides here, not depth.
        if (!found && c->alive() && c->gameObject()->CompareTag("MainCamera")) found = c;
    });
    return found;
}

std::vector<Camera*> Camera::allCameras() {
    RenderSystem* s = RenderSystem::TryGet();
    if (!s) return {};
    std::vector<Camera*> out = s->cameras().Snapshot();
    std::erase_if(out,
                  [](const Camera* c) { return !c->alive(); });  // destroyed, gone at the end of the frame
    // Stability matters: cameras of equal depth stay in list order, and one that is disabled and
    // enabled again goes behind its equals.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth_ < b->depth_; });
    return out;
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const float x0 = std::clamp(rect_.x, 0.0f, 1.0f), y0 = std::clamp(rect_.y, 0.0f, 1.0f);
    // Both edges are clamped, not the width, so a rectangle hanging off the screen is cut: x -0.5
    // and width 1 give edges 0 and 0.5, which is 640 pixels of 1280.
    const float x1 = std::clamp(rect_.x + rect_.width, 0.0f, 1.0f),
                y1 = std::clamp(rect_.y + rect_.height, 0.0f, 1.0f);
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

float Camera::aspect() const {
    const Rect px = pixelRect();
    return px.height > 0 ? px.width / px.height : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform* t = transform();
    const Vector3 local = t->rotation().Inverse() * (world - t->position());
    const float w = viewWidth(), h = viewHeight();
    // With a view 1280 units wide, a point 320 to the camera's right gives 320 / 1280 + 0.5 =
    // 0.75. A view of zero size maps everything to the middle instead of dividing by zero.
    return {w != 0 ? local.x / w + 0.5f : 0.5f, h != 0 ? local.y / h + 0.5f : 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Transform* t = transform();
    const Vector3 local((viewport.x - 0.5f) * viewWidth(), (viewport.y - 0.5f) * viewHeight(), viewport.z);
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    const Rect px = pixelRect();
    return {px.x + viewport.x * px.width, px.y + viewport.y * px.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const Rect px = pixelRect();
    return {px.width != 0 ? (screen.x - px.x) / px.width : 0.0f,
            px.height != 0 ? (screen.y - px.y) / px.height : 0.0f, screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

}  // namespace engine
