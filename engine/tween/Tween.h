#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/resources/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {

class Component;
class SceneObject;
struct TweenCore;

enum class LoopType { Restart, Yoyo };

// A handle to a tween of this World. Tweens advance in the frame's Animation phase (after Update),
// on game time unless set to real time; one made before that phase moves by the whole frame's
// delta in the same frame, one made inside it (from a tween or animation callback) waits for the
// next frame. A finished tween is gone: its handles read inactive and their setters do nothing.
// A tween whose target is destroyed stops without calling anything back.
class Tween {
public:
    Tween() = default;

    // Still running (or waiting for its delay): not finished, not killed, its target alive.
    bool IsActive() const;
    bool IsPlaying() const;
    explicit operator bool() const { return IsActive(); }

    // Default OutQuad (shakes and punches Linear, sequences Linear).
    Tween& SetEase(Ease ease);
    // The curve maps 0..1 of the duration to 0..1 of the way.
    Tween& SetEase(AnimationCurve curve);
    // Seconds before it starts; start values are taken when it starts.
    Tween& SetDelay(float seconds);
    // Runs `loops` times (-1: without end), each from the start (Restart) or back and forth (Yoyo).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // On real time: it runs while the game is paused.
    Tween& SetRealTime(bool realTime = true);
    Tween& SetId(std::string id);
    // What Tweens::Kill(target) and Tweens::IsTweening(target) look for; the tween stops with it.
    Tween& SetTarget(SceneObject* target);
    Tween& SetTarget(Component* target);
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);

    // Ends it now; with `complete` it first jumps to its end value and calls OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();
    // Seconds of one loop, or of all of them with the delay (infinite when endless).
    float Duration(bool includeLoops = true) const;
    float Elapsed() const;

protected:
    friend class TweenManager;
    TweenCore* core() const;

    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    uint64_t manager_ = 0;  // which World's tweens: handles outlive their World harmlessly
};

// Tweens placed on one time line: appended one after another, joined to run beside the last one,
// or inserted at a time; with intervals and callbacks between. The sequence owns them: they run
// only through it, and Kill on one of them does nothing.
class Sequence : public Tween {
public:
    Sequence() = default;

    Sequence& Append(Tween t);
    // Alongside the tween appended or inserted last.
    Sequence& Join(Tween t);
    Sequence& Insert(float atSeconds, Tween t);
    Sequence& AppendInterval(float seconds);
    // Moves everything so far later by `seconds`.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);

private:
    friend class TweenManager;
};

}  // namespace engine
