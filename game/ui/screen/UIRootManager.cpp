/*
 * Fits the UI to the screen's aspect ratio. The manager sets the UI root's manual height when it
 * wakes and again when it starts, and tells resize listeners when the screen size differs from the
 * one it last stored. The background adapter takes the active size from the manager and scales its
 * widget to cover that area, on start and on later enables.
 */
#include "game/ui/screen/UIRootManager.h"

#include <cmath>

#include "engine/gui/UIRoot.h"
#include "engine/gui/UIWidget.h"
#include "engine/render/Screen.h"
#include "engine/resources/Fields.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self with fields
#include "game/core/script/ScriptValues.h"

SK_REGISTER(UIRootManager) {
    t.Field("root", &UIRootManager::root)
        .Field("screenWidth", &UIRootManager::screenWidth)
        .Field("screenHeigh", &UIRootManager::screenHeigh);
}

SK_REGISTER(UIBackgroundSizeAdapter) {
    t.Field("originalSize", &UIBackgroundSizeAdapter::originalSize)
        .Field("appendSize", &UIBackgroundSizeAdapter::appendSize)
        .Field("widget", &UIBackgroundSizeAdapter::widget)
        .Field("useFixedSize", &UIBackgroundSizeAdapter::useFixedSize)
        .Field("fixedSize", &UIBackgroundSizeAdapter::fixedSize);
}

namespace {

// To the nearest whole number, halves to the even one.
float RoundHalfEven(float v) {
    return std::nearbyint(v);  // the default rounding mode rounds halves to even
}

}  // namespace

void UIRootManager::Awake() {
    ComponentSingleton::Awake();
    SetRootHeight();
}

void UIRootManager::Start() {
    SetRootHeight();
}

float UIRootManager::Aspect() {
    SKIRMISH_PATCHABLE(UIRootManager, Aspect);
    // Cast before dividing, or 1920 by 1080 would give 1 instead of about 1.78.
    return static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
}

// Up to 1.8 the width is held at 1920 and the height follows: 16:9 gives 1080 and 4:3 gives 1440.
// Wider screens keep a height of 1080 and their width grows instead, to 2400 at 20:9.
int UIRootManager::CalcManualHeight(float asp) {
    SKIRMISH_PATCHABLE_STATIC(UIRootManager, CalcManualHeight, asp);
    if (asp > 1.8f) return 1080;
    return static_cast<int>(RoundHalfEven(1920.0f / asp));
}

void UIRootManager::SetRootHeight() {
    SKIRMISH_PATCHABLE(UIRootManager, SetRootHeight);
    if (!root) root = GetComponent<engine::UIRoot>();
    if (engine::UIRoot* r = root.get()) r->manualHeight(CalcManualHeight(Aspect()));
    const float w = static_cast<float>(engine::Screen::width()),
                h = static_cast<float>(engine::Screen::height());
    if (w != screenWidth || h != screenHeigh) {
        // Stored before the broadcast, so a listener that calls back in here finds no change and
        // can't set off another round. The root already has its new height by then.
        screenWidth = w;
        screenHeigh = h;
        if (engine::UIRoot::HasResizeListeners()) engine::UIRoot::BroadcastResize();
    }
}

float UIRootManager::ActiveHeight() {
    SKIRMISH_PATCHABLE(UIRootManager, ActiveHeight);
    if (engine::UIRoot* r = root.get()) return static_cast<float>(r->activeHeight());
    return static_cast<float>(CalcManualHeight(Aspect()));
}

float UIRootManager::ActiveWidth() {
    SKIRMISH_PATCHABLE(UIRootManager, ActiveWidth);
    return RoundHalfEven(ActiveHeight() * Aspect());
}

void UIRootManager::Release() {
    SKIRMISH_PATCHABLE(UIRootManager, Release);
}

// The larger ratio wins so that both sides are covered: an item of 960 by 600 on a screen of 1920
// by 1080 gives 2 and 1.8, so it is scaled by 2 to 1920 by 1200.
float UIBackgroundSizeAdapter::CalcAdaptScale(engine::Vector2 screen, engine::Vector2 item) {
    SKIRMISH_PATCHABLE_STATIC(UIBackgroundSizeAdapter, CalcAdaptScale, screen, item);
    return std::max(screen.x / item.x, screen.y / item.y);
}

void UIBackgroundSizeAdapter::SetSize(float scale) {
    SKIRMISH_PATCHABLE(UIBackgroundSizeAdapter, SetSize, scale);
    engine::UIWidget* w = widget.get();
    if (!w) return;
    // Rounding up keeps the widget from falling short by a fraction. Each term is rounded by
    // itself: 100.3 plus 0.3 gives 101 + 1 = 102.
    auto up = [](float v) { return static_cast<int>(std::ceil(v)); };
    w->width(up(originalSize.x * scale) + up(appendSize.x));
    w->height(up(originalSize.y * scale) + up(appendSize.y));
}

void UIBackgroundSizeAdapter::AdapteSize() {
    SKIRMISH_PATCHABLE(UIBackgroundSizeAdapter, AdapteSize);
    // This size stands when there is neither a fixed size nor a manager; inst() is reached only
    // once a manager has been found.
    engine::Vector2 screen{2400, 1350};
    if (useFixedSize)
        screen = fixedSize;
    else if (UIRootManager::Exist() || engine::World::Current().FindObjectOfType<UIRootManager>())
        screen = {UIRootManager::inst()->ActiveWidth(), UIRootManager::inst()->ActiveHeight()};
    SetSize(CalcAdaptScale(screen, originalSize));
}

void UIBackgroundSizeAdapter::Start() {
    started_ = true;
    AdapteSize();
}

void UIBackgroundSizeAdapter::OnEnable() {
    // Before the first frame the start does it.
    if (started_) AdapteSize();
}
