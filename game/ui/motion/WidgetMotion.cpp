/*
 * Small motion components for widgets: a hopping loop, an alpha blinker, a value flash, a swinging
 * arrow, a tweener replay and a constant spin. The hop, the flash and the arrow hand their motion
 * to the tween engine, while the blinker and the spin step themselves in Update. The tween
 * callbacks written here hold a Ref and test it before use, since a tween can still fire after the
 * thing it moves is gone. The registration blocks tie fields and methods to the string names they
 * are set or called by.
 */
#include "game/ui/motion/WidgetMotion.h"

#include "engine/gui/UIButton.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UITweener.h"
#include "engine/gui/UIWidget.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"

SK_REGISTER(JumpAnimation) {
    t.Field("collider2d", &JumpAnimation::collider2d)
        .Field("isAnimate", &JumpAnimation::isAnimate)
        .Field("jumpY", &JumpAnimation::jumpY)
        .Field("animateDuration", &JumpAnimation::animateDuration)
        .Field("restDuraton", &JumpAnimation::restDuraton)
        .Field("delay", &JumpAnimation::delay)
        .Field("scale", &JumpAnimation::scale)
        .Field("vibrato", &JumpAnimation::vibrato)
        .Field("elasticity", &JumpAnimation::elasticity)
        .Field("TweenID_Animate", &JumpAnimation::TweenID_Animate)
        .Message("StartAnimate", &JumpAnimation::StartAnimate)
        .Message("OnPressed", &JumpAnimation::OnPressed)
        .Message("OnReleased", &JumpAnimation::OnReleased);
}

// The cast picks the bool overload, as a pointer to an overloaded method is ambiguous without it.
// The message therefore blinks at the default speed.
SK_REGISTER(TwinkleWidgetCtl) {
    t.Field("a", &TwinkleWidgetCtl::a)
        .Field("co", &TwinkleWidgetCtl::co)
        .Field("curState", &TwinkleWidgetCtl::curState)
        .Field("speed", &TwinkleWidgetCtl::speed)
        .Field("widget", &TwinkleWidgetCtl::widget)
        .Field("isLoop", &TwinkleWidgetCtl::isLoop)
        .Field("autoTwinkle", &TwinkleWidgetCtl::autoTwinkle)
        .Message("Twinkle", static_cast<void (TwinkleWidgetCtl::*)(bool)>(&TwinkleWidgetCtl::Twinkle))
        .Message("FadeOut", &TwinkleWidgetCtl::FadeOut)
        .Message("ApplyColor", &TwinkleWidgetCtl::ApplyColor);
}

SK_REGISTER(Spark) {
    t.Field("_toColor", &Spark::_toColor)
        .Message("SparkColor", &Spark::SparkColor)
        .Message("SparkInTime", &Spark::SparkInTime);
}

SK_REGISTER(SpriteRefesh) {}

SK_REGISTER(ArrowMove) {
    t.Message("StartMove", static_cast<void (ArrowMove::*)(engine::Vector3)>(&ArrowMove::StartMove))
        .Message("StopMove", &ArrowMove::StopMove);
}

SK_REGISTER(PlayTweenHelper) {
    t.Field("tweener", &PlayTweenHelper::tweener).Message("PlayForward", &PlayTweenHelper::PlayForward);
}

SK_REGISTER(SimpleSpin) {
    t.Field("spinAxis", &SimpleSpin::spinAxis)
        .Field("speed", &SimpleSpin::speed)
        .Field("ignoreTimeScale", &SimpleSpin::ignoreTimeScale);
}

// ---- JumpAnimation ----

void JumpAnimation::Awake() {
    // The rest position is read once here. Hops land on it and a press returns to it, so an object
    // moved later is pulled back to its old height.
    widget = GetComponent<engine::UIWidget>();
    if (widget) widget->pivot(engine::UIPivot::Bottom);  // squashes towards its feet
    beginPos = transform()->localPosition();
    engine::SceneObject* owner = collider2d ? collider2d->gameObject() : gameObject();
    eventTrigger = owner->GetComponent<engine::UIEventTrigger>();
    if (!eventTrigger) eventTrigger = owner->AddComponent<engine::UIEventTrigger>();
    // The trigger may sit on the collider's object and outlive this component, so the handlers go
    // through a Ref.
    const engine::Ref<JumpAnimation> self(this);
    eventTrigger->onPress.AddUnique({this, "OnPressed", [self] {
                                         if (self) self->OnPressed();
                                     }});
    eventTrigger->onRelease.AddUnique({this, "OnReleased", [self] {
                                           if (self) self->OnReleased();
                                       }});
}

void JumpAnimation::OnEnable() {
    if (isAnimate) StartAnimate();
}

void JumpAnimation::OnDisable() {
    engine::Tweens::Kill(TweenID_Animate);
}

// An endless sequence that only keeps the beat; the motion itself is started by Jump. With the
// defaults a round lasts 0.5 + 0.5 + 0.2 = 1.2 s, of which the hop takes 0.7 s (delay and
// duration) and the rest is pause. The interval has to cover delay and duration, or a hop would
// start before the last one has landed.
void JumpAnimation::StartAnimate() {
    const engine::Ref<JumpAnimation> self(this);
    engine::Tweens::NewSequence()
        .AppendCallback([self] {
            if (self) self->Jump();
        })
        .AppendInterval(restDuraton + animateDuration + delay)
        .SetLoops(-1)
        .SetId(TweenID_Animate)
        .SetTarget(gameObject());
}

// Starts two tween chains side by side, one for the scale and one for the height. Both wait for
// `delay` and then last `animateDuration` in total.
void JumpAnimation::Jump() {
    engine::Transform* t = transform();
    // The squash is set at once and held through the delay: a scale.y of 0.2 gives a height of 1 -
    // 0.4 × 0.2 = 0.92.
    t->localScale({1, 1 - 0.4f * scale.y, 1});
    const float duration = animateDuration;
    engine::Tweens::PunchScale(t, scale, 0.8f * duration, vibrato, elasticity)
        .SetDelay(delay)
        .SetId(TweenID_Animate)
        .OnComplete([t = engine::Ref<engine::Transform>(t), duration] {
            if (!t) return;
            // The punch takes 0.8 of the duration and this tween the last 0.2, 0.4 s and 0.1 s by
            // default, to bring the height to exactly 1. Only y is written, so x and z stay as
            // they are.
            engine::Tweens::To([t] { return t ? t->localScale().y : 1.0f; },
                               [t](float y) {
                                   if (!t) return;
                                   engine::Vector3 s = t->localScale();
                                   s.y = y;
                                   t->localScale(s);
                               },
                               1, 0.2f * duration)
                .SetTarget(t->gameObject());
        });
    // Copied into locals so that the fall, started from the completion callback, needs nothing
    // from the component.
    const std::string id = TweenID_Animate;
    const float down = beginPos.y;
    // Up for half the duration, then down for the other half. Both ends are absolute heights taken
    // from beginPos, so repeated hops do not drift.
    engine::Tweens::LocalMoveY(t, beginPos.y + jumpY, 0.5f * duration)
        .SetDelay(delay)
        .SetId(id)
        .OnComplete([t = engine::Ref<engine::Transform>(t), down, duration, id] {
            if (t) engine::Tweens::LocalMoveY(t.get(), down, 0.5f * duration).SetId(id);
        });
}

// A press can come in the middle of a hop, so size and position are put back by hand.
void JumpAnimation::OnPressed() {
    transform()->localScale({1, 1, 1});
    transform()->localPosition(beginPos);
    engine::Tweens::Kill(TweenID_Animate);
}

void JumpAnimation::OnReleased() {
    StartAnimate();
}

// ---- TwinkleWidgetCtl ----

void TwinkleWidgetCtl::Awake() {
    if (!widget) widget = GetComponent<engine::UIWidget>();
    if (widget) co = widget->color();
    curState = State::none;
}

// Automatic blinking runs at speed 1, so 0.8 to 0.2 takes 0.6 s and the way back as long. It
// replaces the speed and loop flag of a Twinkle call made before Start.
void TwinkleWidgetCtl::Start() {
    if (!autoTwinkle) return;
    if (curState == State::none) curState = State::darking;
    speed = 1;
    isLoop = true;
}

// A blink already under way keeps its phase and takes only the new speed and loop flag. A sustain
// of 1 gives speed 2, so each half of the swing takes 0.3 s.
void TwinkleWidgetCtl::Twinkle(float sustain, bool loop) {
    if (curState == State::none) curState = State::darking;
    speed = sustain <= 0 ? defaultSpeed : 2 / sustain;
    isLoop = loop;
}

void TwinkleWidgetCtl::Twinkle(bool loop) {
    Twinkle(0, loop);
}

// Fades from the current alpha at the speed last set: from 0.8 at speed 1 it takes 0.8 s.
void TwinkleWidgetCtl::FadeOut() {
    curState = State::fadeOut;
    isLoop = false;
}

void TwinkleWidgetCtl::Update() {
    // The bound is tested before the step, so one frame may carry the alpha past it; the next
    // frame clamps.
    const float dt = engine::Time::deltaTime();
    switch (curState) {
        case State::darking:
            // At the default speed and 60 frames a second a step is about 0.33: 0.8, 0.47, 0.13,
            // then back to 0.2 and the turn. An alpha left low by a fade-out also starts again
            // from 0.2.
            if (a > 0.2f) {
                a -= dt * speed;
            } else {
                a = 0.2f;
                curState = State::lighting;
            }
            ApplyColor();
            break;
        case State::lighting:
            if (a < 0.8f) {
                a += dt * speed;
            } else {
                a = 0.8f;
                // Without looping the blink ends here, on the bright side at 0.8.
                curState = isLoop ? State::darking : State::none;
            }
            ApplyColor();
            break;
        case State::fadeOut:
            a -= dt * speed;
            ApplyColor();
            if (a <= 0) curState = State::none;
            break;
        case State::none:
            break;
    }
}

// Writes the whole colour, with red, green and blue as read in Awake, so a tint given to the
// widget later is overwritten while it blinks.
void TwinkleWidgetCtl::ApplyColor() {
    co.a = a;
    if (widget) widget->color(co);
}

// ---- Spark ----

void Spark::Flash(float from, float to, float time) {
    const engine::Ref<engine::SceneObject> owner(gameObject());
    engine::Tweens::Value(from, to, time,
                          [owner](float v) {
                              if (owner) owner->SendMessage("changeFade", v);
                          })
        .SetDelay(kDelay)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetTarget(gameObject());
}

void Spark::SparkColor(engine::Color toColor) {
    _toColor = toColor;
    Flash(kFrom, kTo, kTime);
}

void Spark::SparkFade(float from, float to) {
    SparkFade(from, to, kTime);
}

void Spark::SparkFade(float from, float to, float time) {
    Flash(from, to, time);
}

void Spark::SparkInTime(float time) {
    Flash(kFrom, kTo, kTime);
    engine::World::Destroy(this, time);
}

// ---- ArrowMove ----

void ArrowMove::StartMove(engine::Vector3 startPosition, engine::Vector3 direction) {
    transform()->position(startPosition);
    gameObject()->SetActive(true);
    // The target is a world point with z 0, whatever z the start position has.
    engine::Tweens::Move(transform(), {direction.x, direction.y, 0}, 1)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void ArrowMove::StartMove(engine::Vector3 direction) {
    gameObject()->SetActive(true);
    // Relative to the current local position, so the z of 0 here leaves the depth unchanged.
    engine::Tweens::LocalMove(transform(), {direction.x, direction.y, 0}, 0.5f)
        .SetRelative()
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void ArrowMove::StopMove() {
    engine::Tweens::Kill(gameObject());
    gameObject()->SetActive(false);
}

void ArrowMove::OnDestroy() {
    engine::Tweens::Kill(gameObject());
}

// ---- PlayTweenHelper ----

void PlayTweenHelper::PlayForward() {
    if (!tweener) return;
    // Rewound first, so a tweener that has already reached its end plays in full again.
    tweener->ResetToBeginning();
    tweener->PlayForward();
}

// ---- SimpleSpin ----

void SimpleSpin::Awake() {
    myTrans = transform();
}

void SimpleSpin::Update() {
    if (!myTrans) return;
    const float dt = ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    // The axis is not normalised, so its length scales the rate: speed 90 about (0, 0, 1) turns
    // 1.5 degrees in a frame of 1/60 s, and (0, 0, 2) would double that.
    myTrans->Rotate(spinAxis * (speed * dt));
}
