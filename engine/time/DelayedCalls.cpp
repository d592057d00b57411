#include "engine/time/DelayedCalls.h"

#include <algorithm>
#include <bit>

#include "engine/base/Log.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
// (due, seq) packed into one key, as for timed task waits: branch-free comparisons while sifting.
struct Later {
    template <typename S>
    bool operator()(const S& a, const S& b) const {
        return a.key > b.key;
    }
};
unsigned __int128 Key(double due, uint64_t seq) {
    return (static_cast<unsigned __int128>(std::bit_cast<uint64_t>(due)) << 64) | seq;
}
double DueOf(unsigned __int128 key) {
    return std::bit_cast<double>(static_cast<uint64_t>(key >> 64));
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
        if (!repeating) c->cancelled = true;
        try {
            c->fn();
        } catch (const std::exception& e) {
            Log::Exception("delayed call " + c->name, e.what());
        } catch (...) {
            Log::Exception("delayed call " + c->name, "unknown exception");
        }
        if (repeating && !c->cancelled) {
            c->due += c->period;
            c->seq = ++seq_;
            later.push_back(std::move(c));
        }
    }
    for (auto& c : later) Push(std::move(c));
    later.clear();
    later_.swap(later);
}

void DelayedCalls::Clear() {
    for (auto& s : heap_) s.call->cancelled = true;
    heap_.clear();
}

}  // namespace engine
