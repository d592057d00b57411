/*
 * Tweens a button's scale on press, release and drag, and sets the ends of a position tween from
 * where its object stands after layout. Scales are multiples of the resting scale, which FirstUse
 * records once, before the first tween can change it. Values come from the component's own fields
 * or the World's shared ones, as useSelfTweenArgs decides, except the release time, which is
 * always shared.
 */
#include "game/ui/widgets/UIButtonScaleEx.h"

#include "engine/gui/UIEvents.h"
#include "engine/gui/UITweener.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "game/ui/widgets/UITweenerEx.h"

SK_REGISTER(UIButtonScaleEx) {
    t.Field("tweenTarget", &UIButtonScaleEx::tweenTarget)
        .Field("hover", &UIButtonScaleEx::hover)
        .Field("pressed", &UIButtonScaleEx::pressed)
        .Field("duration", &UIButtonScaleEx::duration)
        .Field("animationCurve", &UIButtonScaleEx::animationCurve)
        .Field("useSelfTweenArgs", &UIButtonScaleEx::useSelfTweenArgs)
        .Message("OnPress", &UIButtonScaleEx::OnPress)
        .Message("OnDragStart", &UIButtonScaleEx::OnDragStart);
}

SK_REGISTER(TweenPositionExtend) {
    t.Field("distance", &TweenPositionExtend::distance);
}

engine::AnimationCurve UIButtonScaleEx::DefaultCurve() {
    return engine::AnimationCurve({engine::Keyframe{0, 0, 2.8703f, 2.8703f},
                                   engine::Keyframe{0.6972f, 2.0011f, -0.2176f, -0.2176f},
                                   engine::Keyframe{1, 1, -3.3056f, -3.3056f}});
}

UIButtonScaleEx::UIButtonScaleEx() : animationCurve(engine::UITweener::StraightLine()) {}

// Copies the shared values, so later changes to them don't follow. The copies take effect only
// while useSelfTweenArgs is on.
void UIButtonScaleEx::SetToUniformTweenArgs() {
    hover = shared().uniformHover;
    pressed = shared().uniformPressed;
    duration = shared().uniformDuration;
    animationCurve = shared().uniformAnimationCurve;
}

void UIButtonScaleEx::FirstUse() {
    // Recording again during a press would take the shrunken scale for the resting one: 0.9 would
    // become 0.81 on the next press.
    if (mStarted) return;
    mStarted = true;
    if (!tweenTarget) tweenTarget = transform();
    mScale = tweenTarget->localScale();
}

void UIButtonScaleEx::Start() {
    FirstUse();
}

TweenScaleEx* UIButtonScaleEx::TweenTo(engine::Vector3 scale, float time,
                                       const engine::AnimationCurve& curve) {
    TweenScaleEx* t = TweenScaleEx::Begin(tweenTarget->gameObject(), time, scale, &curve);
    t->method = engine::UITweenMethod::EaseInOut;
    return t;
}

namespace {
engine::Vector3 Times(engine::Vector3 a, engine::Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
}  // namespace

void UIButtonScaleEx::OnPress(bool isPressed) {
    FirstUse();
    // Stored before the enabled test, so a release that arrives while disabled still clears it.
    isPressing = isPressed;
    if (!enabled() || !tweenTarget) return;
    if (isPressed) {
        TweenTo(Times(mScale, scaleOnPressed()), durationOnPress(), engine::UITweener::StraightLine());
    } else {
        const bool over = engine::UIEvents::hoveredObject() == gameObject();
        TweenTo(over ? Times(mScale, scaleOnhover()) : mScale, shared().durationOnRelease,
                scaleAnimationCurve());
    }
}

void UIButtonScaleEx::OnDragStart() {
    // A zero duration drops the press scale at once when a drag begins; isPressing stays set until
    // the release.
    if (enabled() && isPressing && tweenTarget) TweenTo(mScale, 0, engine::UITweener::StraightLine());
}

void UIButtonScaleEx::OnDisable() {
    if (!mStarted || !tweenTarget) return;
    // Without a tweener the scale is left alone. Otherwise the target returns to rest and the
    // tween stops, so a button disabled in mid-press doesn't come back shrunken.
    if (auto* t = tweenTarget->gameObject()->GetComponent<TweenScaleEx>()) {
        tweenTarget->localScale(mScale);
        t->enabled(false);
    }
}

void TweenPositionExtend::Awake() {
    tweener_ = GetComponent<engine::TweenPosition>();
}

void TweenPositionExtend::Start() {
    StartTask(AfterLayout());
}

engine::Task TweenPositionExtend::AfterLayout() {
    co_await engine::EndOfFrame();
    SetTweenPositionParam();
}

void TweenPositionExtend::SetTweenPositionParam() {
    auto* t = dynamic_cast<engine::TweenPosition*>(tweener_.get());
    if (!t) return;
    // Read anew on each call: from x = 100 with a distance of 50 the tween runs to 150, and a call
    // made there would give 150 to 200.
    t->from = transform()->localPosition();
    t->to = t->from + distance;
}
