#pragma once
#include "engine/base/Vector2.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "game/core/singletons/ComponentSingleton.h"

namespace engine {
class UIRoot;
class UIWidget;
}  // namespace engine

// Fits the virtual UI to the screen: 1920 units wide up to an aspect of 1.8, 1080 high on wider
// screens; gives the active size in virtual units. Patchable.
class UIRootManager : public ComponentSingleton<UIRootManager> {
    SK_COMPONENT(UIRootManager, ComponentSingleton<UIRootManager>)
public:
    SKIRMISH_PATCHABLE_CLASS(UIRootManager);

    engine::Ref<engine::UIRoot> root;
    float screenWidth = 0;
    float screenHeigh = 0;

    float Aspect();
    static int CalcManualHeight(float asp);
    void SetRootHeight();
    float ActiveHeight();
    float ActiveWidth();
    void Release() override;

    void Start() override;

protected:
    void Awake() override;
};

// Sizes a background widget to cover the whole active UI without distortion. Patchable.
class UIBackgroundSizeAdapter : public engine::Behaviour {
    SK_COMPONENT(UIBackgroundSizeAdapter, engine::Behaviour)
public:
    SKIRMISH_PATCHABLE_CLASS(UIBackgroundSizeAdapter);

    engine::Vector2 originalSize{1, 1};
    engine::Vector2 appendSize{0, 0};
    engine::Ref<engine::UIWidget> widget;
    bool useFixedSize = false;
    engine::Vector2 fixedSize{1, 1};

    static float CalcAdaptScale(engine::Vector2 screenActiveSize, engine::Vector2 itemOriginalSize);
    void SetSize(float scale);
    void AdapteSize();

    void Start() override;
    void OnEnable() override;

private:
    bool started_ = false;
};
