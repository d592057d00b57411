#pragma once
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Vector3.h"
#include "engine/gui/EventDelegate.h"
#include "engine/resources/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine {

enum class UITweenMethod { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3, BounceIn = 4, BounceOut = 5 };
enum class UITweenStyle { Once = 0, Loop = 1, PingPong = 2 };

// The core of the UI's tweeners: a factor running 0 → 1 over `duration` seconds (real time unless
// `ignoreTimeScale` is off), shaped by an easing method and then by `animationCurve`, played once,
// looped or ping-ponged, forwards or backwards. One step a frame while enabled on an active object;
// a Once tween that reaches its end disables itself and runs its finished callbacks (not while another
// tweener's finished callbacks run: `current` names that one) and sends `callWhenFinished` to
// `eventReceiver` with itself as the argument.
class UITweener : public Behaviour {
    SK_COMPONENT(UITweener, Behaviour)
public:
    UITweenMethod method = UITweenMethod::Linear;
    UITweenStyle style = UITweenStyle::Once;
    AnimationCurve animationCurve = StraightLine();
    bool ignoreTimeScale = true;
    float delay = 0;
    float duration = 1;
    bool steeperCurves = false;
    int tweenGroup = 0;
    EventDelegateList onFinished;
    Ref<SceneObject> eventReceiver;
    std::string callWhenFinished;

    // (0, 0) to (1, 1) with tangents 1.
    static AnimationCurve StraightLine();
    // The tweener whose finished callbacks are running, or null.
    static UITweener* current();

    float amountPerDelta();
    float tweenFactor() const { return mFactor; }
    void tweenFactor(float f);
    // 1 forwards, -1 backwards.
    int direction() const { return mAmountPerDelta < 0 ? -1 : 1; }

    void Play() { Play(true); }
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    void ResetToBeginning();
    void Toggle();
    void Reset();

    void SetOnFinished(EventDelegate d);
    void AddOnFinished(EventDelegate d);
    void RemoveOnFinished(const EventDelegate& d);

    // Shapes the factor and applies it.
    void Sample(float factor, bool isFinished);
    // The shaped value of a factor before the curve.
    static float Shape(UITweenMethod method, bool steeper, float factor);

    virtual void SetStartToCurrentValue() {}
    virtual void SetEndToCurrentValue() {}
    virtual void SetCurrentValueToStart() {}
    virtual void SetCurrentValueToEnd() {}

    // Gets or adds a tweener of type T on the object (one of group 0 when the first is grouped) and
    // starts it over `duration`; a duration of 0 or less jumps to the end at once.
    template <typename T>
    static T* Begin(SceneObject* go, float duration, const AnimationCurve* curve = nullptr);

    void Update() override;
    void OnDisable() override;

    // One update step now (as in a frame).
    void Step();

    bool mStarted = false;
    float mStartTime = 0;
    float mDuration = 0;
    float mAmountPerDelta = 1000;
    float mFactor = 0;

protected:
    // Applies the shaped value.
    virtual void OnUpdate(float factor, bool isFinished) = 0;
    // Begin's set-up, shared by every T.
    void Restart(float duration, const AnimationCurve* curve);

public:
    // With no duration: sample the end as finished and stop (after a Begin has set the values).
    void EndIfInstant();

protected:
private:
    void Finish();
    EventDelegateList* running_ = nullptr;  // the moved-aside finished list while it runs
};

template <typename T>
T* UITweener::Begin(SceneObject* go, float duration, const AnimationCurve* curve) {
    T* comp = go->GetComponent<T>();
    if (comp && comp->tweenGroup != 0) {
        comp = nullptr;
        for (T* c : go->GetComponents<T>())
            if (c->tweenGroup == 0) {
                comp = c;
                break;
            }
    }
    if (!comp) comp = go->AddComponent<T>();
    comp->Restart(duration, curve);
    return comp;
}

// Alpha of the widget (else the panel) on the same object.
class TweenAlpha : public UITweener {
    SK_COMPONENT(TweenAlpha, UITweener)
public:
    float from = 1, to = 1;
    float value() const;
    void value(float a);
    static TweenAlpha* Begin(SceneObject* go, float duration, float alpha);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void SetCurrentValueToStart() override { value(from); }
    void SetCurrentValueToEnd() override { value(to); }

protected:
    void OnUpdate(float factor, bool) override { value(from + (to - from) * factor); }
};

// Sets a scale tween's value; with updateTable the nearest grid or table above is laid out again in
// its next update (none found on the first try: updateTable is cleared).
void ApplyScaleTween(Transform* t, Vector3 from, Vector3 to, float factor, bool& updateTable, bool& searched);

// Local scale.
class TweenScale : public UITweener {
    SK_COMPONENT(TweenScale, UITweener)
public:
    Vector3 from = Vector3::One(), to = Vector3::One();
    // The nearest grid or table above is laid out again as the scale changes.
    bool updateTable = false;
    Vector3 value() const;
    void value(Vector3 s);
    static TweenScale* Begin(SceneObject* go, float duration, Vector3 scale);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void SetCurrentValueToStart() override { value(from); }
    void SetCurrentValueToEnd() override { value(to); }

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    bool searchedTable_ = false;
};

// Local position (world position with `worldSpace`).
class TweenPosition : public UITweener {
    SK_COMPONENT(TweenPosition, UITweener)
public:
    Vector3 from{}, to{};
    bool worldSpace = false;
    Vector3 value() const;
    void value(Vector3 p);
    static TweenPosition* Begin(SceneObject* go, float duration, Vector3 pos, bool worldSpace = false);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void SetCurrentValueToStart() override { value(from); }
    void SetCurrentValueToEnd() override { value(to); }

protected:
    void OnUpdate(float factor, bool) override { value(from * (1 - factor) + to * factor); }
};

// Colour of the widget on the same object.
class TweenColor : public UITweener {
    SK_COMPONENT(TweenColor, UITweener)
public:
    Color from{1, 1, 1, 1}, to{1, 1, 1, 1};
    Color value() const;
    void value(Color c);
    static TweenColor* Begin(SceneObject* go, float duration, Color color);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void SetCurrentValueToStart() override { value(from); }
    void SetCurrentValueToEnd() override { value(to); }

protected:
    void OnUpdate(float factor, bool) override { value(Color::LerpUnclamped(from, to, factor)); }
};

}  // namespace engine
