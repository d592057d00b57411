/*
 * Helpers over the animator and the tweens: they play a clip as a coroutine with a completion
 * callback, blend a colour, scale an object and empty a tweener's handlers. Both play routines
 * hold the animator by Ref, wait one more frame after the clip ends and then call back, even if
 * the animator was destroyed on the way. The colour and scale tweens report through the shared
 * callbackObj.
 */
#include "game/ui/motion/TweenHelpers.h"

#include <utility>

#include "engine/gui/UISprite.h"
#include "engine/gui/UITweener.h"
#include "engine/render/Animator.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/core/base/Errors.h"

namespace {

const engine::AnimationState* StateOf(const engine::Animator& a, const std::string& clip) {
    for (const engine::AnimationState& s : a.states())
        if (s.name == clip) return &s;
    return nullptr;
}

engine::Task PlayOnGameTime(engine::Ref<engine::Animator> a, std::string clip,
                            std::function<void()> onComplete) {
    if (a) a->Play(clip, 0);
    // The first IsPlaying test comes after a frame's end, so even a clip that stops at once gets
    // one frame.
    do {
        co_await engine::EndOfFrame();
    } while (a && a->IsPlaying());
    co_await engine::NextFrame();
    if (onComplete) onComplete();
}

// Sets the clip's time from real time each frame, so it moves whatever the time scale.
engine::Task PlayOnRealTime(engine::Ref<engine::Animator> a, std::string clip,
                            std::function<void()> onComplete) {
    const engine::AnimationState* state = a ? StateOf(*a, clip) : nullptr;
    // Length and loop flag are copied here, so nothing below uses the state pointer after a wait,
    // when the animator may be gone.
    const bool known = state != nullptr;
    const double length = known ? state->length() : 0;
    const bool loop = known && state->loop;
    if (a) a->Play(clip, 0);
    double last = engine::Time::realtimeAsDouble();
    double progress = 0;
    bool playing = true;
    while (playing && a) {
        const double now = engine::Time::realtimeAsDouble();
        progress += now - last;
        last = now;
        // Play takes a fraction of the clip: 0.5 s into a 2 s clip gives 0.25. A length of 0 would
        // divide by zero, hence the fixed 0.
        if (known) a->Play(clip, length > 0 ? static_cast<float>(progress / length) : 0.0f);
        // An unknown clip has length 0 and so ends on the first pass. A looping one starts again
        // from 0 and leaves the loop when the animator is gone, so its onComplete waits until
        // then.
        if (progress >= length - engine::kTimeEpsilon) {
            if (loop && length > 0)
                progress = 0;
            else
                playing = false;
        }
        co_await engine::EndOfFrame();
    }
    co_await engine::NextFrame();
    if (onComplete) onComplete();
}

}  // namespace

engine::Task AnimationExtensions::Play(engine::Animator* animation, std::string clipName, bool useTimeScale,
                                       std::function<void()> onComplete) {
    engine::Ref<engine::Animator> a(animation);
    return useTimeScale ? PlayOnGameTime(a, std::move(clipName), std::move(onComplete))
                        : PlayOnRealTime(a, std::move(clipName), std::move(onComplete));
}

void MyTween::ColorTo(engine::SceneObject* obj, float, engine::Color targetColor, float delayTime) {
    engine::UISprite* sprite = obj ? obj->GetComponent<engine::UISprite>() : nullptr;
    if (!sprite)
        throw KV::ArgumentError("MyTween.ColorTo: " + (obj ? obj->name() : std::string("null")) +
                                " has no sprite component");
    // Read at the call, not after the delay, so a colour change made while the tween waits does
    // not alter the start of the blend.
    const engine::Color from = sprite->color();
    engine::Tweens::Value(0, 1, kDefaultTime,
                          [from, targetColor](float f) {
                              // The tween does not write to the sprite itself; it hands each
                              // blended colour to updateMethod.
                              callbackObj.updateMethod(engine::Color::LerpUnclamped(from, targetColor, f));
                          })
        .SetDelay(delayTime)
        .OnComplete([] { callbackObj.completeMethod(); })
        .SetTarget(obj);
}

void MyTween::Scale2DAnimation(engine::SceneObject* obj, float startScale, float endScale, float delay,
                               float time, std::function<void()> action) {
    // With no object the action is not run either, so a caller must not rely on it to continue.
    if (!obj) return;
    // Set at once, before the delay, so the object waits at startScale instead of jumping to it
    // when the tween begins.
    obj->transform()->localScale({startScale, startScale, 1});
    engine::Tweens::Scale(obj->transform(), {endScale, endScale, 1}, time)
        .SetDelay(delay)
        .OnComplete([action = std::move(action)] { callbackObj.scaleCompleteMethod(action); });
}

void MyExtensions::ClearOnFinisheds(engine::UITweener* tweener) {
    if (!tweener) return;
    // Bound by reference, so the erasing below empties the tweener's own list.
    auto& handlers = tweener->onFinished.items();
    while (!handlers.empty()) handlers.erase(handlers.begin());
}
