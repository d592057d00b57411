/*
 * Two screen covers: a page with an optional busy indicator, and a single mask sprite that other
 * code puts under its popups. The layer registers itself in Awake, and its static operations reach
 * it through Instance(), doing nothing when no layer is registered. Delayed hides run as tasks on
 * the layer, which is how a new Mask call can cancel them.
 */
#include "game/ui/overlays/MaskPage.h"

#include "engine/gui/UIPanel.h"
#include "engine/gui/UISprite.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self
#include "engine/tween/Tweens.h"
#include "game/core/base/MyDebug.h"
#include "game/core/singletons/FirstInstance.h"

SK_REGISTER(MaskPage) {
    t.Field("anim", &MaskPage::anim)
        .Field("animSprite", &MaskPage::animSprite)
        .Message("ClickClose", &MaskPage::ClickClose);
}

SK_REGISTER(MaskLayer) {
    t.Field("spriteMask", &MaskLayer::spriteMask)
        .Field("panel", &MaskLayer::panel)
        .Message("OnTapMask", &MaskLayer::OnTapMask);
}

// ---- the mask page ----

void MaskPage::Circle(bool on) {
    if (anim) anim->enabled(on);
    if (animSprite) animSprite->enabled(on);
}

void MaskPage::ClickClose() {
    SKIRMISH_PATCHABLE(MaskPage, ClickClose);
    Hide();
}

// Without a "circle" entry the indicator stays as it was.
void MaskPage::OnBringIn(const PageDataPtr& bag) {
    if (bag && bag->ContainsKey("circle")) Circle(bag->Get<bool>("circle"));
}

// ---- the mask layer ----

engine::Ref<MaskLayer> MaskLayer::instance_;

MaskLayer* MaskLayer::Instance() {
    return instance_.get();
}

// The first layer wins; a later one stops here and its object goes.
void MaskLayer::Awake() {
    if (!ClaimFirstInstance(instance_, this, DuplicateGoes::Object)) return;
    panel = GetComponent<engine::UIPanel>();
}

void MaskLayer::Start() {
    if (!spriteMask) {
        MyDebug::Debug::LogError("the SpriteMask is Null!!!");
        return;
    }
    spriteMask->depth(SpriteDepth);
}

void MaskLayer::OnDestroy() {
    // A duplicate being destroyed must not unregister the layer that is in use.
    if (instance_.get() == this) instance_ = nullptr;
}

void MaskLayer::SetAlpha(float a) {
    if (spriteMask) spriteMask->alpha(a);  // the colour stays
}

void MaskLayer::SetVisible(bool isVisible) {
    MaskLayer* l = Instance();
    if (l && l->spriteMask) l->spriteMask->gameObject()->SetActive(isVisible);
}

void MaskLayer::SetColor(engine::Color color) {
    MaskLayer* l = Instance();
    if (l && l->spriteMask) l->spriteMask->color(color);
}

// With OnClickHidemask false a tap only runs the callback, the mask stays up and delayTime is not
// used. With it true a tap runs the callback, if given, and hides the mask delayTime seconds
// later. Old tasks are stopped first, or a hide left from an earlier tap would take down the new
// mask.
void MaskLayer::Mask(int depth, float alpha, Callback onClickMask, float delayTime, bool OnClickHidemask) {
    MaskLayer* l = Instance();
    if (!l) return;
    SetVisible(true);
    // A pending fade end or hide is cancelled; a running alpha tween plays on to its end.
    l->StopAllTasks();
    if (l->panel) l->panel->depth(depth);
    l->SetAlpha(alpha);
    if (!OnClickHidemask) {
        l->tapMaskCallback = std::move(onClickMask);
        return;
    }
    // The plain pointer to the layer is enough, as the lambda is stored in that same layer.
    l->tapMaskCallback = [l, onClickMask = std::move(onClickMask), delayTime] {
        if (onClickMask) onClickMask();
        l->StartTask(l->HideAfter(delayTime, nullptr));
    };
}

// The mask is hidden at the end whatever endAlpha is: with a delay of 0.1 and a time of 0.3,
// `action` runs after 0.4 s and the sprite goes off right after it.
void MaskLayer::FadeToAnimate(float startAlpha, float endAlpha, float delayTime, float time,
                              Callback action) {
    MaskLayer* l = Instance();
    if (!l) return;
    l->SetAlpha(startAlpha);
    SetVisible(true);
    engine::Ref<MaskLayer> self(l);
    engine::Tweens::Value(startAlpha, endAlpha, time,
                          [self](float v) {
                              if (self) self->SetAlpha(v);
                          })
        .SetDelay(delayTime)
        .SetEase(engine::Ease::OutExpo)
        .SetTarget(l);
    l->StartTask(l->HideAfter(delayTime + time, std::move(action)));
}

// Starts from the sprite's present alpha. Mind the order of the arguments: here the delay comes
// first, in the longer overload it is third.
void MaskLayer::FadeToAnimate(float delayTime, float endAlpha, float time, Callback action) {
    MaskLayer* l = Instance();
    if (!l) return;
    const float from = l->spriteMask ? l->spriteMask->alpha() : 0.0f;
    FadeToAnimate(from, endAlpha, delayTime, time, std::move(action));
}

engine::Task MaskLayer::HideAfter(float seconds, Callback action) {
    co_await engine::WaitSeconds(seconds);
    // The mask is still showing while the action runs.
    if (action) action();
    SetVisible(false);
}

void MaskLayer::OnTapMask() {
    if (tapMaskCallback) tapMaskCallback();
}
