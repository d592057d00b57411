/*
 * Plays a group of tweens and callbacks as one tween whose value is a position on a time line. The
 * builder methods fill the lists and stretch the duration, and they work only until the sequence
 * starts. From then on Apply turns eased progress into seconds and drives each member through
 * Goto, since adopted members no longer run by themselves. The members are held as handles and
 * resolved on each use, while the TweenManager's slots own the tweens.
 */
#include <algorithm>

#include "engine/base/Log.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

// Slack in seconds, so that rounding in e * duration neither looks like a step back nor holds up a
// member or callback that is due.
constexpr double kEps = 1e-9;

struct SequenceCore : TweenCore {
    struct Member {
        double at;
        Tween tween;
    };
    struct Callback {
        double at;
        std::function<void()> fn;
    };
    std::vector<Member> members;
    std::vector<Callback> callbacks;
    double lastStart = 0;  // where the last appended or inserted member begins (Join goes there)
    // Starts below every position, so the first Apply takes the forward branch.
    double shown = -1;     // the time line position last shown

    // The default OutQuad would warp the time line: half the time would already show 0.75 of it.
    SequenceCore() { ease = Ease::Linear; }

    void Apply(double e) override {
        TweenManager& m = TweenManager::Get();
        const double now = e * duration;
        if (now + kEps < shown) {
            // Back towards the start (a new loop, or yoyo): members unwind, the latest first.
            for (auto it = members.rbegin(); it != members.rend(); ++it) {
                // Latest first, so that the earliest of several members on one property has the
                // last word. With moves 0 to 1 and then 1 to 2, going back to the start sets 1 and
                // then 0. Members that never started have nothing to unwind.
                TweenCore* c = m.Resolve(it->tween);
                if (!c || !c->started || !c->TargetAlive()) continue;
                // The forward branch skips complete members, so without this they would not play
                // again.
                c->complete = false;
                c->loop = -1;
                c->Goto(std::max(0.0, now - it->at));
            }
        } else {
            for (const Member& mem : members) {
                TweenCore* c = m.Resolve(mem.tween);
                if (!c || c->complete || !c->TargetAlive() || now + kEps < mem.at) continue;
                // A step may pass a member's end: one of 0.5 s placed at 1 is shown at 0.5 when
                // the time line is at 2.
                c->Goto(std::min(now - mem.at, c->FullDuration()));
                if (killed) return;
            }
            // Due when passed since the last step: going from 1.0 to 1.5 calls those at 1.2 and
            // 1.5, but not the one at 1.0.
            for (const Callback& cb : callbacks)
                if ((cb.at > shown + kEps || (shown < 0 && cb.at <= kEps)) && cb.at <= now + kEps)
                    if (!Call(cb.fn)) return;
        }
        shown = now;
    }

    void KillMembers() override {
        TweenManager& m = TweenManager::Get();
        for (const Member& mem : members) m.Drop(m.Resolve(mem.tween));
    }

    // A member must be a fresh top-level tween of the same World.
    TweenCore* Adopt(const Tween& t) {
        TweenManager& m = TweenManager::Get();
        TweenCore* c = m.Resolve(t);
        if (!c || c->killed || c->nested || c->started || c == this) {
            Log::Warning("Sequence: only a tween that has not started and is in no sequence can be added");
            return nullptr;
        }
        m.Nest(c);
        return c;
    }

    void Place(double at, const Tween& t) {
        TweenCore* c = Adopt(t);
        if (!c) return;
        at = std::max(0.0, at);
        members.push_back({at, t});
        lastStart = at;
        // The length is read once, here, so a member's delay and loops have to be set before it is
        // added. Only an end past the current one extends the sequence: with 2 s so far, 1 s at
        // 0.5 changes nothing and 1 s at 1.5 gives 2.5.
        duration = std::max(duration, at + c->FullDuration());
    }
};

// Null for a dead handle or a started sequence, which turns the builder calls into no-ops.
SequenceCore* AsSequence(TweenCore* c) {
    return c && !c->started ? dynamic_cast<SequenceCore*>(c) : nullptr;
}

}  // namespace

Sequence Tweens::NewSequence() {
    Tween t = TweenManager::Get().Add(std::make_unique<SequenceCore>());
    Sequence s;
    // Sequence adds no data to Tween, so copying the base part makes a full handle.
    static_cast<Tween&>(s) = t;
    return s;
}

Sequence& Sequence::Append(Tween t) {
    if (auto* s = AsSequence(core())) s->Place(s->duration, t);
    return *this;
}

Sequence& Sequence::Join(Tween t) {
    if (auto* s = AsSequence(core())) s->Place(s->lastStart, t);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween t) {
    if (auto* s = AsSequence(core())) s->Place(TweenSeconds(atSeconds), t);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // lastStart stays, so a Join after an interval still goes beside the last member. The test
    // also drops NaN.
    if (auto* s = AsSequence(core()); s && seconds > 0) s->duration += TweenSeconds(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* s = AsSequence(core()); s && seconds > 0) {
        const double d = TweenSeconds(seconds);
        for (auto& m : s->members) m.at += d;
        for (auto& c : s->callbacks) c.at += d;
        // Keeps a later Join lined up with the member that has just moved.
        s->lastStart += d;
        s->duration += d;
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    // A member appended next begins at this same time, and Apply moves members before it calls
    // callbacks.
    if (auto* s = AsSequence(core())) s->callbacks.push_back({s->duration, std::move(fn)});
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    if (auto* s = AsSequence(core())) {
        const double at = TweenSeconds(atSeconds);
        s->callbacks.push_back({at, std::move(fn)});
        // Apply gets no further than the duration at full progress, so a later callback has to
        // extend it.
        s->duration = std::max(s->duration, at);
    }
    return *this;
}

}  // namespace engine
