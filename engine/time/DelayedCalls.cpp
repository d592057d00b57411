/*
 * Runs callbacks once their game time has come, from a heap ordered by due time and then sequence
 * number. Schedule returns the shared call object; FireDue pops what is due, runs it and puts
 * repeating calls back. A call marked cancelled keeps its slot until it comes due or Clear runs.
 */
#include "engine/time/DelayedCalls.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/time/DueKey.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
using detail::DueOf;
using Later = detail::LaterKey;
detail::DueKey Key(double due, uint64_t seq) {
    return detail::PackDueKey(due, seq);
}
}  // namespace

DelayedCalls& DelayedCalls::Instance() {
    static DelayedCalls d;
    return d;
}

void DelayedCalls::Push(std::shared_ptr<DelayedCall> c) {
    const auto key = Key(c->due, c->seq);
    heap_.push_back({key, std::move(c)});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

std::shared_ptr<DelayedCall> DelayedCalls::Schedule(std::string name, double delay, double period,
                                                    std::function<void()> fn) {
    auto c = std::make_shared<DelayedCall>();
    c->name = std::move(name);
    c->fn = std::move(fn);
    c->due = Time::timeAsDouble() + (delay > 0 ? delay : 0.0);  // negative or NaN: no delay
    c->period = period;
    c->seq = ++seq_;
    c->lastFrame = Time::frameInProgress();  // never fires in the frame it was scheduled in
    Push(c);
    return c;
}

void DelayedCalls::FireDue() {
    const double now = Time::timeAsDouble();
    const int64_t frame = Time::frameCount();
    // Calls put back for a later frame wait here so none fires twice in one frame.
    std::vector<std::shared_ptr<DelayedCall>> later;
    later.swap(later_);
    while (!heap_.empty() && DueOf(heap_.front().key) <= now + kTimeEpsilon) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        auto c = std::move(heap_.back().call);
        heap_.pop_back();
        if (c->cancelled) continue;
        if (c->lastFrame >= frame) {
            later.push_back(std::move(c));
            continue;
        }
        c->lastFrame = frame;
        const bool repeating = c->period >= 0;
        // Marked before the callback runs, so finished() is already true inside it.
        if (!repeating) c->cancelled = true;
        try {
            c->fn();
        } catch (const std::exception& e) {
            Log::Exception("delayed call " + c->name, e.what());
        } catch (...) {
            Log::Exception("delayed call " + c->name, "unknown exception");
        }
        if (repeating && !c->cancelled) {
            // Counts from the due time, not from now, so lateness does not add up: due at 1.0 with
            // period 0.5 and fired at 1.2, it is next due at 1.5.
            c->due += c->period;
            c->seq = ++seq_;
            later.push_back(std::move(c));
        }
    }
    // Pushed back only after the loop, which would otherwise keep popping calls that are still
    // due.
    for (auto& c : later) Push(std::move(c));
    later.clear();
    later_.swap(later);
}

void DelayedCalls::Clear() {
    // Whoever still holds a call then sees it as finished.
    for (auto& s : heap_) s.call->cancelled = true;
    heap_.clear();
}

}  // namespace engine
