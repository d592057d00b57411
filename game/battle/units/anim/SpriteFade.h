#pragma once
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"

namespace engine {
class SpriteRenderer;
}

// One sprite fade at a time: a fade out (alpha 0.6 down by 0.02) or in (0 up by 0.02 until 0.8 or
// more, then 1), a step every 0.1 s of game time, in single precision (31 steps out, 41 in). A
// request during a fade is remembered and served when it ends; only the last one counts, and a
// request for the state already reached does nothing.
class SpriteFadeBase : public engine::Behaviour {
    SK_COMPONENT(SpriteFadeBase, engine::Behaviour)
public:
    static constexpr float kStepTime = 0.1f;
    static constexpr float kAlphaStep = 0.02f;
    static constexpr float kFadeInEnd = 0.8f;
    static constexpr float kFadeOutStart = 0.6f;

    void FadeSprite(bool isHide);

    bool _isHide = false;
    bool isLock = false;
    bool nextState = false;

protected:
    SpriteFadeBase() = default;
    void OnDisable() override;
    // Called first by every request.
    virtual void OnRequest(bool) {}
    // The fade is about to take its first step.
    virtual void BeginFade() {}
    virtual void ApplyAlpha(float alpha) = 0;

private:
    engine::Task Fade(bool isHide);
};

// The fade of soldiers and vehicles: the first sprite of the object or its children takes white
// with the fading alpha from the first step on, whatever its tint was.
class E2dSpriteFadeHelper : public SpriteFadeBase {
    SK_COMPONENT(E2dSpriteFadeHelper, SpriteFadeBase)
public:
    // Fades the object through its helper, added when it has none.
    static void FadeOn(engine::SceneObject* o, bool isHide);

protected:
    void BeginFade() override;
    void ApplyAlpha(float alpha) override;

private:
    engine::Ref<engine::SpriteRenderer> sprite_;
};

// The aircraft's fade: every sprite of the aircraft takes the fading alpha and keeps its own
// colour (the team tint stays). Each request is logged.
class SpriteFadeHelper : public SpriteFadeBase {
    SK_COMPONENT(SpriteFadeHelper, SpriteFadeBase)
protected:
    void OnRequest(bool isHide) override;
    void ApplyAlpha(float alpha) override;
};

// The fade-in of a fort just built in view: its sprites (on active objects) start clear and are
// fully shown after two steps of 0.00625 s of game time, one frame each in practice; then the
// component removes itself. Added by code.
class SpriteFadeIn : public engine::Behaviour {
    SK_COMPONENT(SpriteFadeIn, engine::Behaviour)
public:
    static constexpr float kStepTime = 0.00625f;
    static constexpr float kAlphaStep = 0.02f;
    static constexpr float kShownFrom = 0.03f;

    engine::Color co = engine::Color::White();
    std::vector<engine::Ref<engine::SpriteRenderer>> sprites;

    void Start() override;

private:
    void SetAlpha(float alpha);
    engine::Task FadeIn();
};
