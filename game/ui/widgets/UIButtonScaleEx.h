#pragma once
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/resources/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"

class TweenScaleEx;

// Press feedback of a button: shrinks while pressed, springs back when released (with the shared
// curve it overshoots and settles). The shared values serve every button that does not use its own.
// Not patchable.
class UIButtonScaleEx : public engine::Behaviour {
    SK_COMPONENT(UIButtonScaleEx, engine::Behaviour)
public:
    engine::Ref<engine::Transform> tweenTarget;
    engine::Vector3 hover{1.1f, 1.1f, 1.1f};
    engine::Vector3 pressed{1.05f, 1.05f, 1.05f};
    float duration = 0.2f;
    engine::AnimationCurve animationCurve;
    bool useSelfTweenArgs = false;
    engine::Vector3 mScale{};
    bool mStarted = false;
    bool isPressing = false;

    struct Shared {
        engine::Vector3 uniformHover{1, 1, 1};
        engine::Vector3 uniformPressed{0.9f, 0.9f, 0.9f};
        float uniformDuration = 0.1f;
        float durationOnRelease = 0.25f;
        engine::AnimationCurve uniformAnimationCurve = DefaultCurve();
    };
    // The shared values of this World.
    static Shared& shared() { return *shared_; }
    // (0, 0, 2.8703, 2.8703), (0.6972, 2.0011, -0.2176, -0.2176), (1, 1, -3.3056, -3.3056).
    static engine::AnimationCurve DefaultCurve();

    UIButtonScaleEx();

    engine::Vector3 scaleOnhover() const { return useSelfTweenArgs ? hover : shared().uniformHover; }
    engine::Vector3 scaleOnPressed() const { return useSelfTweenArgs ? pressed : shared().uniformPressed; }
    float durationOnPress() const { return useSelfTweenArgs ? duration : shared().uniformDuration; }
    const engine::AnimationCurve& scaleAnimationCurve() const {
        return useSelfTweenArgs ? animationCurve : shared().uniformAnimationCurve;
    }
    void SetToUniformTweenArgs();

    void OnPress(bool isPressed);
    void OnDragStart();
    void Start() override;
    void OnDisable() override;

private:
    void FirstUse();
    TweenScaleEx* TweenTo(engine::Vector3 scale, float time, const engine::AnimationCurve& curve);
    static inline engine::PerWorld<Shared> shared_;
};

// Sets the position tweener of its object to move by `distance` from wherever layout placed it
// (at the end of its first frame). Not patchable.
class TweenPositionExtend : public engine::Behaviour {
    SK_COMPONENT(TweenPositionExtend, engine::Behaviour)
public:
    engine::Vector3 distance{};
    void SetTweenPositionParam();
    void Awake() override;
    void Start() override;

private:
    engine::Task AfterLayout();
    engine::Ref<engine::Component> tweener_;
};
