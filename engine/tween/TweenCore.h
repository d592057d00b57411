#pragma once
// Inside the tween library: what every tween keeps, and the World's list of them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/resources/AnimationCurve.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {

class Component;
class SceneObject;

// What a tween belongs to; none means it lives until it ends or is killed.
struct TweenTarget {
    Ref<SceneObject> object;
    Ref<Component> component;
    int id = 0;  // instance id, 0 for none
    bool set = false;

    bool alive() const { return !set || object || component; }
    static TweenTarget Of(SceneObject* o);
    static TweenTarget Of(Component* c);
};

// A duration or delay as the decimal it was written as; nothing below zero.
double TweenSeconds(float seconds);

struct TweenCore {
    virtual ~TweenCore() = default;

    // ---- settings ----
    double duration = 0;
    double delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    std::optional<AnimationCurve> curve;
    bool relative = false;
    bool realTime = false;
    bool paused = false;
    std::string id;
    TweenTarget target;
    std::function<void()> onStart, onUpdate, onComplete;

    // ---- state ----
    double elapsed = 0;  // since it was made, delay included
    int64_t loop = -1;   // the loop last shown
    bool started = false, complete = false, killed = false, nested = false;
    bool inGoto = false, completeAsked = false;
    uint32_t slot = 0;

    // Takes the start values (when the delay is over).
    virtual void Startup() {}
    // Shows the value at `eased` of the way (0 start, 1 end; beyond for overshooting eases).
    virtual void Apply(double eased) = 0;
    // A sequence's members and their targets, an ordinary tween's own.
    virtual bool TargetAlive() const { return target.alive(); }
    // A sequence ends its members with it.
    virtual void KillMembers() {}

    double FullDuration() const;
    // Shows the tween as it is `time` seconds after it was made (delay included), calling back as
    // it starts, moves and ends. Returns false once it was killed on the way.
    bool Goto(double time);
    // Its end at once (the end of the current loop when endless), with the callbacks.
    void GotoEnd();

protected:
    double Eased(double p) const;
    // Calls a callback behind a catch; false when the tween was killed meanwhile.
    bool Call(const std::function<void()>& fn);
};

// The World's tweens: slots with generations, so handles of finished tweens read empty.
class TweenManager {
public:
    static TweenManager& Get();
    static TweenManager* TryGet();
    TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    Tween Add(std::unique_ptr<TweenCore> core);
    TweenCore* Resolve(const Tween& t) const;
    Tween HandleOf(const TweenCore* core) const;
    // Marks it dead (handles go empty now); the slot is freed when no update is walking.
    void Kill(TweenCore* core, bool complete);
    // A sequence member: dead with its sequence, freed at the next compaction.
    void Drop(TweenCore* core);
    // The Animation phase.
    void Update();
    // Makes a top-level tween part of a sequence: it no longer runs by itself.
    void Nest(TweenCore* core);

    template <typename F>
    int ForEachTopLevel(F&& f) {
        int n = 0;
        for (uint32_t slot : active_) {
            TweenCore* c = slots_[slot].core.get();
            if (c && !c->killed && !c->complete && !c->nested && f(c)) ++n;
        }
        return n;
    }

    uint64_t serial() const { return serial_; }

private:
    struct Slot {
        std::unique_ptr<TweenCore> core;
        uint32_t generation = 1;
    };
    void Free(uint32_t slot);
    void Compact();

    uint64_t serial_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<uint32_t> active_;  // top-level tweens in creation order
    std::vector<uint32_t> dead_;    // killed members of sequences, freed at the next compaction
    int updating_ = 0;
    double lastRealTime_;
    int hook_ = 0;
};

}  // namespace engine
