/*
 * Runs coroutine tasks across frames. Start gives the coroutine to a TaskState and resumes it at
 * once; when the task waits, ScheduleWait queues an entry with its handle, a weak reference to the
 * state and a wait token. The scheduler's Resume functions later go through their queues, drop
 * entries that are no longer valid and continue the others through TaskState::Resume, which also
 * frees the coroutine once the task is done or stopped.
 */
#include "engine/time/Task.h"

#include <algorithm>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/time/DueKey.h"
#include "engine/time/Time.h"

namespace engine {

TaskState::~TaskState() {
    ReleaseFrame();
}

// The handle is taken out before the frame is destroyed, because destructors of the task's locals
// may run code that comes back here; it then finds nothing to destroy.
void TaskState::ReleaseFrame() {
    if (root_) {
        auto r = std::exchange(root_, {});
        r.destroy();
    }
}

void TaskState::Stop() {
    if (finished()) return;
    stopped_ = true;
    // Waits queued earlier carry the old token, so Valid rejects them.
    ++waitToken_;
    // A task that stops itself is still executing in its frame, so destroying it is left to
    // Resume.
    if (!running_) ReleaseFrame();
}

void TaskState::Resume(std::coroutine_handle<> leaf) {
    if (finished() || !leaf) return;
    running_ = true;
    try {
        leaf.resume();
    } catch (const std::exception& e) {
        Log::Exception("task " + name_, e.what());
    }
    running_ = false;
    // Reached once the coroutine has suspended, so a stop requested during the run, or its end,
    // can now free the frame.
    if (stopped_ || done_) ReleaseFrame();
}

std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    // A nested task goes straight back to the one awaiting it, and its error stays in the promise.
    // Only a task without an awaiter logs its error below.
    if (p.continuation) return p.continuation;
    if (p.state) {
        p.state->MarkDone();
        if (p.error) {
            try {
                std::rethrow_exception(p.error);
            } catch (const std::exception& e) {
                Log::Exception("task " + p.state->name(), e.what());
            } catch (...) {
                Log::Exception("task " + p.state->name(), "unknown exception");
            }
        }
    }
    // Nothing is left to continue, so control returns to TaskState::Resume, which frees the frame.
    return std::noop_coroutine();
}

TaskHandle Task::Start(Task task, std::string name) {
    auto state = std::make_shared<TaskState>();
    state->name_ = std::move(name);
    // A Task without a coroutine gives a handle that is already finished.
    if (!task.h_) {
        state->done_ = true;
        return state;
    }
    Handle h = std::exchange(task.h_, {});
    h.promise().state = state.get();
    state->root_ = h;
    // Runs the task up to its first wait before Start returns, so the returned handle may already
    // be finished.
    state->Resume(h);
    return state;
}

namespace detail {
void ScheduleWait(TaskState* state, std::coroutine_handle<> h, WaitKind kind, double seconds,
                  std::function<bool()> predicate) {
    // A task that stopped itself and then waits gets no entry, as its frame is freed when Resume
    // returns.
    if (!state || state->finished()) return;
    TaskScheduler::Instance().Add(state, h, kind, seconds, std::move(predicate));
}
}  // namespace detail

TaskScheduler& TaskScheduler::Instance() {
    static TaskScheduler s;
    return s;
}

namespace {
using detail::DueOf;
using Later = detail::LaterKey;
detail::DueKey PackKey(double due, uint64_t seq) {
    return detail::PackDueKey(due, seq);
}
}  // namespace

void TaskScheduler::Add(TaskState* state, std::coroutine_handle<> h, WaitKind kind, double seconds,
                        std::function<bool()> predicate) {
    // The weak reference keeps a queued wait from holding its task alive.
    Entry e{state->weak_from_this(), h, state->NewWait(), Time::frameInProgress()};
    const uint64_t seq = ++seq_;
    if (!(seconds > 0)) seconds = 0;  // a negative (or NaN) wait is a zero wait
    switch (kind) {
        case WaitKind::NextFrame:
            nextFrame_.push_back(std::move(e));
            break;
        case WaitKind::EndOfFrame:
            endOfFrame_.push_back(std::move(e));
            break;
        case WaitKind::FixedStep:
            fixed_.push_back(std::move(e));
            break;
        case WaitKind::Until:
            until_.push_back({std::move(e), std::move(predicate)});
            break;
        case WaitKind::GameSeconds:
            AddTimed(game_, std::move(e), Time::timeAsDouble() + seconds, seq);
            break;
        case WaitKind::RealSeconds:
            AddTimed(real_, std::move(e), Time::realtimeAsDouble() + seconds, seq);
            break;
    }
}

// The heap holds only a key and a slot number, while the entry stays put in pool_, so sifting
// moves little data. Freed slots are reused before the pool grows.
void TaskScheduler::AddTimed(std::vector<TimedKey>& heap, Entry e, double due, uint64_t seq) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        SK_ASSERT(slot < pool_.size(), "a free wait slot outside the pool");
        pool_[slot] = std::move(e);
    } else {
        slot = static_cast<uint32_t>(pool_.size());
        pool_.push_back(std::move(e));
    }
    heap.push_back({PackKey(due, seq), slot});
    std::push_heap(heap.begin(), heap.end(), Later{});
}

// Fills `out` with a strong reference, which keeps the state alive while the caller resumes it,
// even if the task drops its last handle meanwhile.
bool TaskScheduler::Valid(const Entry& e, std::shared_ptr<TaskState>& out) {
    out = e.state.lock();
    return out && !out->finished() && out->waitToken() == e.token;
}

void TaskScheduler::ResumeList(std::vector<Entry>& list, bool requireLaterFrame) {
    if (list.empty()) return;
    // Waits begun by the tasks resumed here go to `list` and wait for the next round.
    std::vector<Entry> now;
    now.swap(list);
    const int64_t frame = Time::frameCount();
    for (auto& e : now) {
        std::shared_ptr<TaskState> s;
        if (!Valid(e, s)) continue;
        // Entries put back here keep their token and frame, so a later round can still resume
        // them.
        if (requireLaterFrame && e.frame >= frame) {
            list.push_back(std::move(e));
            continue;
        }
        s->Resume(e.h);
    }
    // Hand the storage back when nothing was added meanwhile, to keep the capacity.
    if (list.empty()) {
        now.clear();
        list.swap(now);
    }
}

void TaskScheduler::ResumeTimed(std::vector<TimedKey>& heap, double now) {
    const int64_t frame = Time::frameCount();
    deferred_.clear();
    while (!heap.empty() && DueOf(heap.front().key) <= now + kTimeEpsilon) {
        std::pop_heap(heap.begin(), heap.end(), Later{});
        TimedKey k = heap.back();
        heap.pop_back();
        SK_ASSERT(k.slot < pool_.size(), "a timed wait whose slot is outside the pool");
        // Never resume in the frame the wait began, even for zero seconds.
        if (pool_[k.slot].frame >= frame) {
            deferred_.push_back(k);
            continue;
        }
        // Out of the pool before resuming: the task's next wait may reuse the slot or grow the pool.
        Entry e = std::move(pool_[k.slot]);
        freeSlots_.push_back(k.slot);
        std::shared_ptr<TaskState> s;
        if (Valid(e, s)) s->Resume(e.h);
    }
    // Put back only after the loop, which would otherwise pop the same due keys without end. Their
    // slots were not freed, so the keys still fit.
    for (const TimedKey& k : deferred_) {
        heap.push_back(k);
        std::push_heap(heap.begin(), heap.end(), Later{});
    }
    deferred_.clear();
}

void TaskScheduler::ResumeFixedStep() {
    ResumeList(fixed_, false);
}

void TaskScheduler::ResumeFrame() {
    ResumeList(nextFrame_, true);
    ResumeTimed(game_, Time::timeAsDouble());
    ResumeTimed(real_, Time::realtimeAsDouble());
    if (!until_.empty()) {
        std::vector<UntilEntry> now;
        // Swapped out first, since predicates and resumed tasks may add new waits to until_ during
        // the loop.
        now.swap(until_);
        const int64_t frame = Time::frameCount();
        for (auto& u : now) {
            std::shared_ptr<TaskState> s;
            if (!Valid(u.e, s)) continue;
            bool ready = false;
            if (u.e.frame < frame) {
                try {
                    // An empty predicate counts as fulfilled.
                    ready = !u.predicate || u.predicate();
                } catch (const std::exception& ex) {
                    Log::Exception("task wait predicate " + s->name(), ex.what());
                    // A predicate that throws ends its task, and the entry is not queued again.
                    s->Stop();
                    continue;
                } catch (...) {
                    Log::Exception("task wait predicate " + s->name(), "unknown exception");
                    s->Stop();
                    continue;
                }
            }
            if (ready)
                s->Resume(u.e.h);
            else
                until_.push_back(std::move(u));
        }
    }
}

void TaskScheduler::ResumeEndOfFrame() {
    ResumeList(endOfFrame_, false);
}

// Entries of stopped tasks count until their queue reaches them. Timed waits are counted by their
// heaps, not by the pool, which also holds free slots.
size_t TaskScheduler::WaitingCount() const {
    return nextFrame_.size() + endOfFrame_.size() + fixed_.size() + until_.size() + game_.size() +
           real_.size();
}

void TaskScheduler::Clear() {
    nextFrame_.clear();
    endOfFrame_.clear();
    fixed_.clear();
    until_.clear();
    game_.clear();
    real_.clear();
    // The pool and the free list go together with the heaps, because both the keys and the free
    // slots are indexes into it.
    pool_.clear();
    freeSlots_.clear();
}

}  // namespace engine
