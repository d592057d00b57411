/*
 * Keeps the virtual UI fitted to the screen and converts points between the UI world and screen
 * pixels. UIRoot derives its scale and UICamera its orthographic size from the screen height, and
 * both do so again in Update, so a resize needs no notice to take effect. Lists kept per World
 * back the static lookups and the resize handlers.
 */
#include "engine/gui/UIRoot.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/gui/UIDraw.h"
#include "engine/gui/UIEvents.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// The root and camera pointers are not owned: the destructors take them out, so the lookups never
// meet a freed object.
struct RootState {
    std::vector<UIRoot*> roots;
    std::vector<UICamera*> cameras;
    std::vector<std::pair<int, std::function<void()>>> resize;
    int nextId = 1;
};
PerWorld<RootState> g_roots;

}  // namespace

SK_REGISTER(UIRoot) {
    t.Field("manualHeight", &UIRoot::manualHeight_);
}

SK_REGISTER(UICamera) {}

UIRoot::~UIRoot() {
    if (g_roots.has()) std::erase(g_roots->roots, this);
}

UICamera::~UICamera() {
    if (g_roots.has()) std::erase(g_roots->cameras, this);
}

void UIRoot::manualHeight(int h) {
    // At least 1, because UpdateScale divides by a ratio that has this height on top.
    manualHeight_ = std::max(h, 1);
    UpdateScale();
}

float UIRoot::pixelSizeAdjustment() const {
    return static_cast<float>(manualHeight_) / static_cast<float>(std::max(Screen::height(), 1));
}

void UIRoot::UpdateScale() {
    // With a manual height of 1080 on a screen 720 pixels high the adjustment is 1.5 and the scale
    // 0.667, so 1080 units cover 720 pixels.
    const float s = 1.0f / pixelSizeAdjustment();
    const Vector3 want(s, s, s);
    // Written only on a difference, as this runs every frame.
    if (transform()->localScale() != want) transform()->localScale(want);
}

void UIRoot::Awake() {
    UpdateScale();
}

void UIRoot::OnEnable() {
    g_roots->roots.push_back(this);
}

void UIRoot::OnDisable() {
    std::erase(g_roots->roots, this);
}

void UIRoot::Update() {
    UpdateScale();
}

UIRoot* UIRoot::Find() {
    if (!g_roots.has()) return nullptr;
    for (UIRoot* r : g_roots->roots)
        if (r->alive()) return r;
    return nullptr;
}

UIRoot* UIRoot::Create() {
    auto* rootObj = World::Current().CreateObject("UI Root");
    rootObj->layer(5);
    auto* root = rootObj->AddComponent<UIRoot>();
    auto* camObj = World::Current().CreateObject("Camera");
    camObj->layer(5);
    camObj->transform()->SetParent(rootObj->transform(), false);
    // Camera is added before UICamera, whose Awake looks for it on the same object to set it up.
    camObj->AddComponent<Camera>();
    camObj->AddComponent<UICamera>();
    return root;
}

int UIRoot::AddResizeListener(std::function<void()> fn) {
    g_roots->resize.emplace_back(g_roots->nextId, std::move(fn));
    return g_roots->nextId++;
}

void UIRoot::RemoveResizeListener(int id) {
    std::erase_if(g_roots->resize, [id](const auto& e) { return e.first == id; });
}

bool UIRoot::HasResizeListeners() {
    return g_roots.has() && !g_roots->resize.empty();
}

void UIRoot::BroadcastResize() {
    if (!g_roots.has()) return;
    // A handler may add or remove listeners while the loop runs; one removed meanwhile is still
    // called this time.
    auto copy = g_roots->resize;
    for (auto& [id, fn] : copy) fn();
}

Camera* UICamera::camera() const {
    return GetComponent<Camera>();
}

void UICamera::Awake() {
    if (Camera* c = camera()) {
        // The camera pass draws no world renderers for it; the UI overlay draws its widgets.
        c->cullingMask(0);
        c->clearFlags(CameraClearFlags::Nothing);
    }
    Fit();
    InstallUIDraw();
    UIEvents::Install();
    // Cameras are listed from Awake until destruction, even while disabled, which is why All and
    // First filter them.
    g_roots->cameras.push_back(this);
}

void UICamera::Update() {
    Fit();
}

void UICamera::Fit() {
    // Orthographic size is half the visible height: 540 on a 1080 pixel screen shows 1080 world
    // units.
    if (Camera* c = camera()) c->orthographicSize(static_cast<float>(Screen::height()) * 0.5f);
}

Vector3 UICamera::ScreenToUI(Vector2 screen) const {
    Camera* c = camera();
    if (!c) return {screen.x, screen.y, 0};
    Vector3 p = c->ScreenToWorldPoint({screen.x, screen.y, 0});
    p.z = 0;
    return p;
}

Vector2 UICamera::UIToScreen(Vector3 world) const {
    Camera* c = camera();
    if (!c) return {world.x, world.y};
    const Vector3 s = c->WorldToScreenPoint(world);
    return {s.x, s.y};
}

Vector2 UICamera::ScreenPointOf(Vector3 world) {
    const UICamera* cam = First();
    return cam ? cam->UIToScreen(world) : Vector2{world.x, world.y};
}

Vector3 UICamera::WorldToUI(Vector3 world, const Camera& worldCamera) const {
    // Goes through the screen: the world camera projects the point to a pixel, then this camera
    // turns that pixel into a UI point.
    const Vector3 s = worldCamera.WorldToScreenPoint(world);
    return ScreenToUI({s.x, s.y});
}

std::vector<UICamera*> UICamera::All() {
    std::vector<UICamera*> out;
    if (!g_roots.has()) return out;
    for (UICamera* c : g_roots->cameras)
        if (c->alive() && c->isActiveAndEnabled() && c->camera()) out.push_back(c);
    return out;
}

UICamera* UICamera::First() {
    if (!g_roots.has()) return nullptr;
    for (UICamera* c : g_roots->cameras)
        if (c->alive() && c->isActiveAndEnabled() && c->camera()) return c;
    return nullptr;
}

}  // namespace engine
