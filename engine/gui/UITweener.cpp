/*
 * Drives a factor between 0 and 1 over time and turns it into alpha, scale, position or colour on
 * a scene object. Update calls Step, which waits out the delay, moves the factor and calls Sample;
 * Sample eases it, runs it through the curve and hands the result to the concrete tween's
 * OnUpdate. Direction lives in the sign of mAmountPerDelta, so playing backwards is a negative
 * rate. The Begin functions restart the component first, then set its end points, then call
 * EndIfInstant.
 */
#include "engine/gui/UITweener.h"

#include <cmath>
#include <numbers>

#include "engine/gui/GuiFields.h"
#include "engine/gui/UILayout.h"
#include "engine/gui/UIPanel.h"
#include "engine/gui/UIWidget.h"
#include "engine/scene/PerWorld.h"
#include "engine/time/Time.h"

namespace engine {

template <>
struct EnumNames<UITweenMethod> {
    static constexpr std::pair<UITweenMethod, const char*> values[] = {
        {UITweenMethod::Linear, "Linear"},     {UITweenMethod::EaseIn, "EaseIn"},
        {UITweenMethod::EaseOut, "EaseOut"},   {UITweenMethod::EaseInOut, "EaseInOut"},
        {UITweenMethod::BounceIn, "BounceIn"}, {UITweenMethod::BounceOut, "BounceOut"}};
};
template <>
struct EnumNames<UITweenStyle> {
    static constexpr std::pair<UITweenStyle, const char*> values[] = {
        {UITweenStyle::Once, "Once"}, {UITweenStyle::Loop, "Loop"}, {UITweenStyle::PingPong, "PingPong"}};
};

// Play is overloaded, so the cast picks the form without arguments for the message. The running
// state (factor, rate, start time) is not registered.
SK_REGISTER(UITweener) {
    t.Field("method", &UITweener::method)
        .Field("style", &UITweener::style)
        .Field("animationCurve", &UITweener::animationCurve)
        .Field("ignoreTimeScale", &UITweener::ignoreTimeScale)
        .Field("delay", &UITweener::delay)
        .Field("duration", &UITweener::duration)
        .Field("steeperCurves", &UITweener::steeperCurves)
        .Field("tweenGroup", &UITweener::tweenGroup)
        .Field("onFinished", &UITweener::onFinished)
        .Field("eventReceiver", &UITweener::eventReceiver)
        .Field("callWhenFinished", &UITweener::callWhenFinished)
        .Message("Play", static_cast<void (UITweener::*)()>(&UITweener::Play))
        .Message("PlayForward", &UITweener::PlayForward)
        .Message("PlayReverse", &UITweener::PlayReverse)
        .Message("Toggle", &UITweener::Toggle)
        .Message("ResetToBeginning", &UITweener::ResetToBeginning);
}
SK_REGISTER(TweenAlpha) {
    t.Field("from", &TweenAlpha::from).Field("to", &TweenAlpha::to);
}
SK_REGISTER(TweenScale) {
    t.Field("from", &TweenScale::from)
        .Field("to", &TweenScale::to)
        .Field("updateTable", &TweenScale::updateTable);
}
SK_REGISTER(TweenPosition) {
    t.Field("from", &TweenPosition::from)
        .Field("to", &TweenPosition::to)
        .Field("worldSpace", &TweenPosition::worldSpace);
}
SK_REGISTER(TweenColor) {
    t.Field("from", &TweenColor::from).Field("to", &TweenColor::to);
}

namespace {
// One slot shared by the tweeners of a world: Finish fills it while callbacks run and refuses to
// start when it is already filled.
struct Current {
    UITweener* tweener = nullptr;
};
PerWorld<Current> g_current;

float Frac(float x) {
    return x - std::floor(x);
}

float Bounce(float x) {
    if (x < 0.363636f) return 7.5625f * x * x;
    if (x < 0.727272f) {
        x -= 0.545454f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 0.90909f) {
        x -= 0.818181f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 0.9545454f;
    return 7.5625f * x * x + 0.984375f;
}
}  // namespace

// The climb begins at the parent, so a layout on the object itself is not found; the nearest one
// above wins.
UILayout* UILayout::FindAbove(const SceneObject* o) {
    for (const Transform* t = o->transform()->parent(); t; t = t->parent())
        if (auto* l = t->gameObject()->GetComponent<UILayout>()) return l;
    return nullptr;
}

AnimationCurve UITweener::StraightLine() {
    return AnimationCurve({Keyframe{0, 0, 1.0f, 1.0f}, Keyframe{1, 1, 1.0f, 1.0f}});
}

UITweener* UITweener::current() {
    return g_current.has() ? g_current->tweener : nullptr;
}

float UITweener::amountPerDelta() {
    if (duration != mDuration) {
        mDuration = duration;
        mAmountPerDelta = std::fabs(duration > 0 ? 1.0f / duration : 1000.0f);
    }
    return mAmountPerDelta;
}

void UITweener::tweenFactor(float f) {
    mFactor = f < 0 ? 0 : (f > 1 ? 1 : f);
}

void UITweener::Play(bool forward) {
    // Refreshes the cached rate before the sign is applied. A recalculation yields a positive
    // rate, so if it were left to Step a changed duration would undo the reverse direction.
    mAmountPerDelta = std::fabs(amountPerDelta());
    if (!forward) mAmountPerDelta = -mAmountPerDelta;
    enabled(true);
    // The first step is taken at once instead of at the next Update.
    Step();
}

// The beginning depends on direction: factor 0 forwards, 1 backwards. Clearing mStarted makes the
// delay count again, and the value is applied here without waiting for a step.
void UITweener::ResetToBeginning() {
    mStarted = false;
    mFactor = mAmountPerDelta < 0 ? 1.0f : 0.0f;
    Sample(mFactor, false);
}

void UITweener::Toggle() {
    const float a = std::fabs(amountPerDelta());
    // Any factor above 0 turns back towards 0, even in mid-tween; only a tween resting at 0 goes
    // forwards.
    mAmountPerDelta = mFactor > 0 ? -a : a;
    enabled(true);
}

void UITweener::Reset() {
    // Once a tween has started, its end points are left alone.
    if (mStarted) return;
    SetStartToCurrentValue();
    SetEndToCurrentValue();
}

void UITweener::SetOnFinished(EventDelegate d) {
    onFinished.Set(std::move(d));
}

void UITweener::AddOnFinished(EventDelegate d) {
    onFinished.Add(std::move(d));
}

void UITweener::RemoveOnFinished(const EventDelegate& d) {
    onFinished.Remove(d);
    // During Finish the callbacks sit in the moved-aside list, so removing there too stops one
    // that has not run yet and keeps it from being put back.
    if (running_) running_->Remove(d);
}

float UITweener::Shape(UITweenMethod method, bool steeper, float factor) {
    const float v = factor < 0 ? 0 : (factor > 1 ? 1 : factor);
    constexpr float pi = std::numbers::pi_v<float>;
    switch (method) {
        case UITweenMethod::Linear:
            return v;
        // At 0.5 this gives 0.293, and 0.086 when steeper, since squaring a value below 1 lowers
        // it.
        case UITweenMethod::EaseIn: {
            const float r = 1.0f - std::sin((1.0f - v) * pi * 0.5f);
            return steeper ? r * r : r;
        }
        // The mirror of EaseIn: 0.5 gives 0.707, or 0.914 when steeper.
        case UITweenMethod::EaseOut: {
            const float r = std::sin(v * pi * 0.5f);
            return steeper ? 1.0f - (1.0f - r) * (1.0f - r) : r;
        }
        case UITweenMethod::EaseInOut: {
            const float r = v - std::sin(2.0f * pi * v) / (2.0f * pi);
            if (!steeper) return r;
            // The steeper form maps the result to -1..1, pushes it towards the ends and maps it
            // back, so 0.5 stays put. A factor of 0.25 gives r = 0.091, s = -0.818, m = 0.182 and
            // finally 0.017.
            const float s = 2.0f * r - 1.0f;
            const float sign = s < 0 ? -1.0f : (s > 0 ? 1.0f : 0.0f);
            const float m = 1.0f - std::fabs(s);
            return sign * (1.0f - m * m) * 0.5f + 0.5f;
        }
        case UITweenMethod::BounceIn:
            return Bounce(v);
        case UITweenMethod::BounceOut:
            return 1.0f - Bounce(1.0f - v);
    }
    return v;
}

void UITweener::Sample(float factor, bool isFinished) {
    float value = Shape(method, steeperCurves, factor);
    // A curve of length 0 is skipped and the eased value goes through as it is. The curve's result
    // is not clamped, so OnUpdate can receive values outside 0..1.
    if (animationCurve.length() > 0) value = animationCurve.Evaluate(value);
    OnUpdate(value, isFinished);
}

void UITweener::Update() {
    Step();
}

// The next Step after re-enabling takes a new start time, so the delay runs again; the factor is
// kept.
void UITweener::OnDisable() {
    mStarted = false;
}

void UITweener::Step() {
    const float delta = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    const float now = ignoreTimeScale ? Time::realtimeSinceStartup() : Time::time();
    // The start time is fixed on the first step: a delay of 0.5 at time 10 holds the factor until
    // 10.5. With no delay this same step already moves it.
    if (!mStarted) {
        mStarted = true;
        mStartTime = now + delay;
    }
    if (now < mStartTime) return;
    mFactor += delta * amountPerDelta();
    if (style == UITweenStyle::Loop) {
        if (mFactor > 1.0f) mFactor = Frac(mFactor);
    } else if (style == UITweenStyle::PingPong) {
        // An overshoot is reflected and the direction flips: 1.2 becomes 0.8 going down, and -0.3
        // becomes 0.3 going up. Frac drops whole laps after a long frame.
        if (mFactor > 1.0f) {
            mFactor = 1.0f - Frac(mFactor);
            mAmountPerDelta = -mAmountPerDelta;
        } else if (mFactor < 0.0f) {
            mFactor = Frac(-mFactor);
            mAmountPerDelta = -mAmountPerDelta;
        }
    }
    // Looping styles never finish. A Once tween that lands exactly on 0 or 1 still counts as
    // running and finishes on the step that passes it.
    if (style == UITweenStyle::Loop || style == UITweenStyle::PingPong ||
        (duration != 0 && mFactor >= 0.0f && mFactor <= 1.0f)) {
        Sample(mFactor, false);
        return;
    }
    mFactor = mFactor < 0 ? 0 : (mFactor > 1 ? 1 : mFactor);
    Sample(mFactor, true);
    // Disabled before Finish, so a callback that plays this tweener again leaves it enabled.
    if (duration == 0 || (mFactor == 1.0f && mAmountPerDelta > 0) || (mFactor == 0.0f && mAmountPerDelta < 0))
        enabled(false);
    Finish();
}

void UITweener::Finish() {
    Current& cur = *g_current;
    // A tweener finishing inside another's callbacks, or its own, skips its callbacks and message;
    // they are not queued for later.
    if (cur.tweener) return;
    // Cleared however the callbacks end, so one that throws does not silence every later tweener.
    struct Guard {
        Current& cur;
        UITweener* self;
        ~Guard() {
            cur.tweener = nullptr;
            self->running_ = nullptr;
        }
    } guard{cur, this};
    cur.tweener = this;
    // The list is moved aside so that callbacks can add to onFinished without disturbing the walk.
    EventDelegateList moved = std::move(onFinished);
    onFinished = EventDelegateList();
    running_ = &moved;
    // A copy is walked because one-shot entries and RemoveOnFinished shrink the moved list
    // meanwhile.
    const std::vector<EventDelegate> order = moved.items();
    for (const EventDelegate& d : order) {
        // Skipped when an earlier callback removed it; a one-shot one leaves the list as it runs.
        if (!moved.Contains(d)) continue;
        if (d.oneShot()) moved.Remove(d);
        d.Execute();
    }
    // What is left goes back beside anything the callbacks added; Contains keeps a delegate
    // registered again from appearing twice.
    for (const EventDelegate& d : moved.items())
        if (!onFinished.Contains(d)) onFinished.Add(d);
    running_ = nullptr;
    // The guard is still alive here, so current() names this tweener while the receiver handles
    // the message.
    if (SceneObject* r = eventReceiver.get(); r && !callWhenFinished.empty())
        r->SendMessage(callWhenFinished, static_cast<UITweener*>(this));
}

// Only samples and disables: Finish is not called, so an instant tween runs no finished callbacks
// and sends no message.
void UITweener::EndIfInstant() {
    if (duration > 0) return;
    Sample(1, true);
    enabled(false);
}

// Resets what an earlier use may have left: direction, style, curve and receiver. The easing
// method, delay and onFinished are kept.
void UITweener::Restart(float d, const AnimationCurve* curve) {
    mStarted = false;
    duration = d;
    mFactor = 0;
    mAmountPerDelta = std::fabs(mAmountPerDelta);
    style = UITweenStyle::Once;
    animationCurve = curve ? *curve : StraightLine();
    eventReceiver = nullptr;
    callWhenFinished.clear();
    enabled(true);
    EndIfInstant();
}

float TweenAlpha::value() const {
    if (auto* w = GetComponent<UIWidget>()) return w->alpha();
    if (auto* p = GetComponent<UIPanel>()) return p->alpha();
    return 1;
}

void TweenAlpha::value(float a) {
    if (auto* w = GetComponent<UIWidget>())
        w->alpha(a);
    else if (auto* p = GetComponent<UIPanel>())
        p->alpha(a);
}

TweenAlpha* TweenAlpha::Begin(SceneObject* go, float d, float alpha) {
    auto* c = UITweener::Begin<TweenAlpha>(go, d);
    c->from = c->value();
    c->to = alpha;
    // Restart already made this call with the old end points; repeating it applies the new ones.
    c->EndIfInstant();
    return c;
}

Vector3 TweenScale::value() const {
    return transform()->localScale();
}

void TweenScale::value(Vector3 s) {
    transform()->localScale(s);
}

void ApplyScaleTween(Transform* t, Vector3 from, Vector3 to, float f, bool& updateTable, bool& searched) {
    t->localScale(from * (1 - f) + to * f);
    if (!updateTable) return;
    UILayout* layout = UILayout::FindAbove(t->gameObject());
    // Only the first search may clear updateTable. If a layout was looked for before, a later miss
    // leaves the flag set and the search is repeated on the next sample.
    if (!layout && !searched) updateTable = false;
    searched = true;
    if (layout) layout->RepositionLater();
}

void TweenScale::OnUpdate(float f, bool) {
    ApplyScaleTween(transform(), from, to, f, updateTable, searchedTable_);
}

TweenScale* TweenScale::Begin(SceneObject* go, float d, Vector3 scale) {
    auto* c = UITweener::Begin<TweenScale>(go, d);
    c->from = c->value();
    c->to = scale;
    c->EndIfInstant();
    return c;
}

Vector3 TweenPosition::value() const {
    return worldSpace ? transform()->position() : transform()->localPosition();
}

void TweenPosition::value(Vector3 p) {
    if (worldSpace)
        transform()->position(p);
    else
        transform()->localPosition(p);
}

TweenPosition* TweenPosition::Begin(SceneObject* go, float d, Vector3 pos, bool world) {
    auto* c = UITweener::Begin<TweenPosition>(go, d);
    // Set before value() is read, otherwise `from` would be taken in the wrong space.
    c->worldSpace = world;
    c->from = c->value();
    c->to = pos;
    c->EndIfInstant();
    return c;
}

// Without a widget this reads as white, and the setter does nothing.
Color TweenColor::value() const {
    auto* w = GetComponent<UIWidget>();
    return w ? w->color() : Color{1, 1, 1, 1};
}

void TweenColor::value(Color c) {
    if (auto* w = GetComponent<UIWidget>()) w->color(c);
}

TweenColor* TweenColor::Begin(SceneObject* go, float d, Color color) {
    auto* c = UITweener::Begin<TweenColor>(go, d);
    c->from = c->value();
    c->to = color;
    c->EndIfInstant();
    return c;
}

}  // namespace engine
