#pragma once
#include "engine/base/Color.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "engine/tween/Tween.h"
#include "game/ui/pages/BasePage.h"

namespace engine {
class UIPanel;
class UISprite;
}  // namespace engine

// The blocking mask: shown by name at depth 1000 with "block" while the game waits, with an
// optional spinning indicator. Patchable.
class MaskPage : public BasePage {
    SK_COMPONENT(MaskPage, BasePage)
public:
    SKIRMISH_PATCHABLE_CLASS(MaskPage);

    // The indicator's spin component (any behaviour that turns it) and its sprite.
    engine::Ref<engine::Behaviour> anim;
    engine::Ref<engine::UISprite> animSprite;

    // Switches the indicator and its spin together.
    void Circle(bool on);
    void ClickClose();

protected:
    void OnCreate(const PageDataPtr&) override {}
    // No base call: a mask page has no sub-pages.
    void OnBringIn(const PageDataPtr& data) override;
};

// One full-screen mask sprite on its own panel, driven through static operations on the one
// registered layer: put under a popup with a tap callback, or faded in or out with an action at the end.
class MaskLayer : public engine::Behaviour {
    SK_COMPONENT(MaskLayer, engine::Behaviour)
public:
    using Callback = std::function<void()>;
    static constexpr int SpriteDepth = 999;

    engine::Ref<engine::UISprite> spriteMask;
    engine::Ref<engine::UIPanel> panel;
    Callback tapMaskCallback;

    static MaskLayer* Instance();
    static void SetVisible(bool isVisible);
    static void SetColor(engine::Color color);
    static void Mask(int depth, float alpha, Callback onClickMask, float delayTime, bool OnClickHidemask);
    static void FadeToAnimate(float startAlpha, float endAlpha, float delayTime, float time, Callback action);
    static void FadeToAnimate(float delayTime, float endAlpha, float time, Callback action);
    // Reached from the mask sprite's tap in the template.
    void OnTapMask();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SetAlpha(float a);
    engine::Task HideAfter(float seconds, Callback action);
    static engine::Ref<MaskLayer> instance_;
};
