/*
 * Keeps a world's tweens and steps them once a frame in the animation phase. A core lives in a
 * slot, and callers hold a handle of slot, generation and manager serial that is resolved on each
 * use, so a handle to an ended tween does nothing. Update adds the frame's time to a tween, and
 * Goto turns the elapsed time into loop, eased progress and callbacks. Callbacks may kill tweens
 * in the middle of a step, so a kill only marks the core and raises the slot's generation; Compact
 * frees it once no update or kill is running.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenCore.h"

namespace engine {
namespace {

// Accumulated clocks: 30 steps of 1/30 s reach 1 s.
constexpr double kEps = 1e-9;

struct Holder {
    std::unique_ptr<TweenManager> manager;
};
PerWorld<Holder> g_manager;
// Raised before use and never reused, so a handle from one manager cannot resolve in another.
uint64_t g_serials = 0;

}  // namespace

TweenTarget TweenTarget::Of(SceneObject* o) {
    TweenTarget t;
    t.object = o;
    t.id = o ? o->GetInstanceID() : 0;
    t.set = o != nullptr;
    return t;
}

TweenTarget TweenTarget::Of(Component* c) {
    TweenTarget t;
    t.component = c;
    t.id = c ? c->GetInstanceID() : 0;
    t.set = c != nullptr;
    return t;
}

double TweenSeconds(float seconds) {
    // Zero, negative and not-a-number all give 0; a duration of 0 finishes on its first step past
    // the delay.
    return seconds > 0 ? DecimalSeconds(seconds) : 0.0;
}

// ---- one tween ----------------------------------------------------------------------------------

double TweenCore::FullDuration() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    // The delay counts once, not per loop: delay 1, duration 2 and 3 loops take 7. A loop count of
    // 0 plays once.
    return delay + duration * (loops == 0 ? 1 : loops);
}

double TweenCore::Eased(double p) const {
    // The ends bypass curve and ease, so a tween lands exactly on its values whatever the curve
    // holds there; the negated tests send not-a-number to 0.
    if (!(p > 0)) return 0;
    if (!(p < 1)) return 1;
    if (curve) return curve->Evaluate(static_cast<float>(p));
    // Linear stays in double: a sequence's members end exactly where their time says.
    if (ease == Ease::Linear) return p;
    return Evaluate(ease, static_cast<float>(p));
}

// False means this tween has been killed, perhaps by the callback itself, and the caller must stop
// stepping it.
bool TweenCore::Call(const std::function<void()>& fn) {
    if (fn) Guard("tween callback", fn);
    return !killed;
}

bool TweenCore::Goto(double time) {
    if (time + kEps < delay) return !killed;
    if (!started) {
        started = true;
        Startup();
        if (!Call(onStart)) return false;
    }
    const double t = time - delay;
    const int64_t total = loops == 0 ? 1 : loops;
    // Without a duration the first step finishes the tween, even one set to loop for ever, and the
    // division below is avoided.
    bool done = duration <= 0;
    int64_t n = 0;
    double p = 1;
    if (!done) {
        // The epsilon counts a clock that falls a hair short as having passed the boundary. With
        // duration 2, t 5 gives n 2 and p (5 - 4) / 2 = 0.5.
        const double loopsPassed = std::floor(t / duration + kEps);
        n = loopsPassed > 9e15 ? static_cast<int64_t>(9e15) : static_cast<int64_t>(loopsPassed);
        if (total > 0 && n >= total) {
            done = true;
        } else {
            // n may have been rounded up, leaving a tiny negative rest, hence the clamp.
            p = std::clamp((t - n * duration) / duration, 0.0, 1.0);
        }
    }
    if (done) {
        // Set before the callbacks, so that inside onComplete the handle already reports inactive.
        complete = true;
        // Yoyo over an even number of loops ends at the start: 2 loops give (2 - 1) % 2 = 1.
        const bool back = loopType == LoopType::Yoyo && (total - 1) % 2 == 1;
        Apply(back ? 0.0 : 1.0);
        if (!Call(onUpdate)) return false;
        return Call(onComplete);
    }
    // A loop boundary passed since the last step: show the end of that loop first.
    if (loop >= 0 && n > loop) Apply(loopType == LoopType::Yoyo && loop % 2 == 1 ? 0.0 : 1.0);
    loop = n;
    const bool forward = loopType != LoopType::Yoyo || n % 2 == 0;
    // Backward loops reverse progress before easing: p 0.25 becomes Eased(0.75), the forward
    // motion mirrored.
    Apply(Eased(forward ? p : 1 - p));
    return Call(onUpdate);
}

void TweenCore::GotoEnd() {
    if (complete) return;
    if (loops >= 0) {
        Goto(FullDuration());
        return;
    }
    // Endless: the end of the loop it is in.
    if (!started) {
        started = true;
        Startup();
        if (!Call(onStart)) return;
    }
    complete = true;
    const bool back = loopType == LoopType::Yoyo && loop >= 0 && loop % 2 == 1;
    Apply(back ? 0.0 : 1.0);
    if (Call(onUpdate)) Call(onComplete);
}

// ---- the World's list ---------------------------------------------------------------------------

TweenManager& TweenManager::Get() {
    Holder& h = *g_manager;
    if (!h.manager) h.manager = std::make_unique<TweenManager>();
    return *h.manager;
}

TweenManager* TweenManager::TryGet() {
    return g_manager.has() ? g_manager->manager.get() : nullptr;
}

TweenManager::TweenManager() : serial_(++g_serials), lastRealTime_(Time::realtimeAsDouble()) {
    if (World* w = World::TryCurrent()) hook_ = w->AddHook(FramePhase::Animation, [this] { Update(); });
}

Tween TweenManager::Add(std::unique_ptr<TweenCore> core) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        // A reused slot keeps its raised generation, so handles to its former tween stay dead.
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    core->slot = slot;
    TweenCore* c = core.get();
    slots_[slot].core = std::move(core);
    active_.push_back(slot);
    return HandleOf(c);
}

Tween TweenManager::HandleOf(const TweenCore* core) const {
    Tween t;
    t.slot_ = core->slot;
    t.generation_ = slots_[core->slot].generation;
    t.manager_ = serial_;
    return t;
}

TweenCore* TweenManager::Resolve(const Tween& t) const {
    if (t.manager_ != serial_ || t.slot_ >= slots_.size()) return nullptr;
    const Slot& s = slots_[t.slot_];
    return s.generation == t.generation_ ? s.core.get() : nullptr;
}

void TweenManager::Kill(TweenCore* core, bool complete) {
    if (!core || core->killed) return;
    // Callbacks run from here may kill more; nothing is freed until the outermost call returns.
    ++updating_;
    if (complete && core->inGoto) {
        // From inside its own callback: it finishes once the current step returns.
        core->completeAsked = true;
        --updating_;
        return;
    }
    if (complete && !core->complete) {
        core->inGoto = true;
        core->GotoEnd();
        core->inGoto = false;
    }
    // A callback in GotoEnd may already have killed it.
    if (!core->killed) {
        SK_ASSERT(core->slot < slots_.size() && slots_[core->slot].core.get() == core,
                  "a tween of another list");
        // Handles go stale here at once, while the core stays in memory for callers up the stack
        // that still use it.
        core->killed = true;
        ++slots_[core->slot].generation;
        core->KillMembers();
    }
    // Must come before Compact, which does nothing while the count is above 0.
    --updating_;
    Compact();
}

void TweenManager::Drop(TweenCore* core) {
    if (!core || core->killed) return;
    SK_ASSERT(core->slot < slots_.size() && slots_[core->slot].core.get() == core, "a tween of another list");
    core->killed = true;
    ++slots_[core->slot].generation;
    core->KillMembers();
    dead_.push_back(core->slot);
}

void TweenManager::Nest(TweenCore* core) {
    core->nested = true;
    if (core->loops < 0) core->loops = 1;  // an endless member would hold the sequence for ever
}

void TweenManager::Update() {
    const double gameDelta = Time::deltaTimeAsDouble();
    const double now = Time::realtimeAsDouble();
    const double realDelta = now > lastRealTime_ ? now - lastRealTime_ : 0.0;
    lastRealTime_ = now;
    ++updating_;
    // Tweens made while this runs start in the next frame.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        TweenCore* c = slots_[active_[i]].core.get();
        if (!c || c->killed || c->nested || c->complete || c->paused) continue;
        if (!c->TargetAlive()) {
            Kill(c, false);  // no callback into what is gone
            continue;
        }
        c->elapsed += c->realTime ? realDelta : gameDelta;
        c->inGoto = true;
        c->Goto(c->elapsed);
        c->inGoto = false;
        // A callback asked for completion during the step; now that Goto has returned, the end can
        // be applied without nesting.
        if (c->completeAsked && !c->killed && !c->complete) {
            c->inGoto = true;
            c->GotoEnd();
            c->inGoto = false;
        }
        if (c->complete || c->completeAsked) Kill(c, false);
    }
    --updating_;
    Compact();
}

void TweenManager::Free(uint32_t slot) {
    slots_[slot].core.reset();
    freeSlots_.push_back(slot);
}

void TweenManager::Compact() {
    // Callers up the stack may still walk active_ and hold cores, so only the outermost one cleans
    // up.
    if (updating_) return;
    size_t w = 0;
    for (uint32_t slot : active_) {
        // Nested cores leave the active list but keep their slot, so their handles still resolve.
        TweenCore* c = slots_[slot].core.get();
        if (c && c->killed)
            Free(slot);
        else if (c && !c->nested)
            active_[w++] = slot;
    }
    active_.resize(w);
    for (uint32_t slot : dead_) Free(slot);
    dead_.clear();
}

// ---- handles ------------------------------------------------------------------------------------

TweenCore* Tween::core() const {
    // Looks in the current world's manager; under another world the serial differs and the handle
    // counts as ended.
    TweenManager* m = TweenManager::TryGet();
    TweenCore* c = m ? m->Resolve(*this) : nullptr;
    return c && !c->killed ? c : nullptr;
}

bool Tween::IsActive() const {
    TweenCore* c = core();
    return c && !c->complete && c->TargetAlive();
}

bool Tween::IsPlaying() const {
    TweenCore* c = core();
    return IsActive() && !c->paused;
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenCore* c = core()) {
        c->ease = ease;
        // Eased prefers a curve, so one set earlier must go for the ease to count.
        c->curve.reset();
    }
    return *this;
}

Tween& Tween::SetEase(AnimationCurve curve) {
    if (TweenCore* c = core()) c->curve = std::move(curve);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Ignored once started: moving the delay would shift the time already measured from it.
    if (TweenCore* c = core(); c && !c->started) c->delay = TweenSeconds(seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenCore* c = core(); c && !c->started) {
        // The same rule as in Nest: a member asked to loop for ever plays once.
        c->loops = loops < 0 ? (c->nested ? 1 : -1) : loops;
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (TweenCore* c = core(); c && !c->started) c->relative = relative;
    return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
    if (TweenCore* c = core()) c->realTime = realTime;
    return *this;
}

Tween& Tween::SetId(std::string id) {
    if (TweenCore* c = core()) c->id = std::move(id);
    return *this;
}

Tween& Tween::SetTarget(SceneObject* target) {
    if (TweenCore* c = core()) c->target = TweenTarget::Of(target);
    return *this;
}

Tween& Tween::SetTarget(Component* target) {
    if (TweenCore* c = core()) c->target = TweenTarget::Of(target);
    return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
    if (TweenCore* c = core()) c->onStart = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (TweenCore* c = core()) c->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (TweenCore* c = core()) c->onComplete = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) {
    TweenCore* c = core();
    // A nested tween ignores a kill through its own handle; the sequence that holds it decides.
    if (c && !c->nested) TweenManager::Get().Kill(c, complete);
}

void Tween::Pause() {
    if (TweenCore* c = core()) c->paused = true;
}

void Tween::Play() {
    if (TweenCore* c = core()) c->paused = false;
}

float Tween::Duration(bool includeLoops) const {
    TweenCore* c = core();
    if (!c) return 0;
    return static_cast<float>(includeLoops ? c->FullDuration() : c->duration);
}

float Tween::Elapsed() const {
    TweenCore* c = core();
    // Counts from the start of the delay and runs on across loops.
    return c ? static_cast<float>(c->elapsed) : 0.0f;
}

}  // namespace engine
