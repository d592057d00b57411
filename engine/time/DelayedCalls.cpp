#include "engine/time/DelayedCalls.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
struct Later {
    bool operator()(const std::shared_ptr<DelayedCall>& a, const std::shared_ptr<DelayedCall>& b) const {
        return a->due != b->due ? a->due > b->due : a->seq > b->seq;
    }
};
}  // namespace

DelayedCalls& DelayedCalls::Instance() {
    static DelayedCalls d;
    return d;
}

void DelayedCalls::Push(std::shared_ptr<DelayedCall> c) {
    heap_.push_back(std::move(c));
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

std::shared_ptr<DelayedCall> DelayedCalls::Schedule(std::string name, double delay, double period,
                                                    std::function<void()> fn) {
    auto c = std::make_shared<DelayedCall>();
    c->name = std::move(name);
    c->fn = std::move(fn);
    c->due = Time::timeAsDouble() + std::max(0.0, delay);
    c->period = period;
    c->seq = ++seq_;
    c->lastFrame = Time::frameInProgress();  // never fires in the frame it was scheduled in
    Push(c);
    return c;
}

void DelayedCalls::FireDue() {
    const double now = Time::timeAsDouble();
    const int64_t frame = Time::frameCount();
    std::vector<std::shared_ptr<DelayedCall>> later;
    while (!heap_.empty() && heap_.front()->due <= now + kTimeEpsilon) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        auto c = std::move(heap_.back());
        heap_.pop_back();
        if (c->cancelled) continue;
        if (c->lastFrame >= frame) {
            later.push_back(std::move(c));
            continue;
        }
        c->lastFrame = frame;
        const bool repeating = c->period >= 0;
        if (!repeating) c->cancelled = true;
        Guard("delayed call " + c->name, [&] { c->fn(); });
        if (repeating && !c->cancelled) {
            c->due += c->period;
            c->seq = ++seq_;
            later.push_back(std::move(c));
        }
    }
    for (auto& c : later) Push(std::move(c));
}

void DelayedCalls::Clear() {
    for (auto& c : heap_) c->cancelled = true;
    heap_.clear();
}

}  // namespace engine
