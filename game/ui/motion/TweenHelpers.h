#pragma once
#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/time/Task.h"

namespace engine {
class Animator;
class SceneObject;
class UITweener;
}  // namespace engine

// Plays an animation clip and reports its end.
class AnimationExtensions {
public:
    // With useTimeScale the animator plays the clip on game time and the task waits for it to
    // stop; without, the task drives the clip on real time, so it plays while the game is paused.
    // onComplete runs one frame after the end. Start the task on one of the caller's components.
    static engine::Task Play(engine::Animator* animation, std::string clipName, bool useTimeScale,
                             std::function<void()> onComplete);
};

// Receivers of MyTween's tween events.
class TweenCallBacks {
public:
    void startMethod() {}
    void updateMethod(engine::Color) {}
    void completeMethod() {}
    // Runs the action handed on by a scale animation; nothing for none.
    void scaleCompleteMethod(const std::function<void()>& obj) {
        if (obj) obj();
    }
};

class MyTween {
public:
    // The length of a colour tween; ColorTo's time is not used.
    static constexpr float kDefaultTime = 1;

    // Stateless, so one for the whole run.
    static inline TweenCallBacks callbackObj;

    // A colour value tween from the object's sprite colour, reported to callbackObj (which does
    // nothing with it: the sprite keeps its colour). An object without a sprite is an error.
    static void ColorTo(engine::SceneObject* obj, float time, engine::Color targetColor, float delayTime);
    // From (startScale, startScale, 1) to (endScale, endScale, 1) after `delay`; `action` at the end.
    static void Scale2DAnimation(engine::SceneObject* obj, float startScale, float endScale, float delay,
                                 float time, std::function<void()> action);
};

class MyExtensions {
public:
    // Removes the tweener's finished handlers one at a time from the front.
    static void ClearOnFinisheds(engine::UITweener* tweener);
};
