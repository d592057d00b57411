#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/time/Time.h"

namespace engine {

class Task;
class TaskScheduler;

// One started task: owns the outermost coroutine frame. Nested tasks awaited inside it share the
// state, so stopping the state stops the whole chain.
class TaskState : public std::enable_shared_from_this<TaskState> {
public:
    ~TaskState();
    const std::string& name() const { return name_; }
    bool done() const { return done_; }
    bool stopped() const { return stopped_; }
    bool finished() const { return done_ || stopped_; }
    // Safe from inside the task itself: the frame is released once the running step returns.
    void Stop();

    // Scheduler use.
    uint64_t waitToken() const { return waitToken_; }
    uint64_t NewWait() { return ++waitToken_; }
    // The caller holds a reference to this state for the duration.
    void Resume(std::coroutine_handle<> leaf);
    void MarkDone() { done_ = true; }

private:
    friend class Task;
    friend class TaskScheduler;
    void ReleaseFrame();
    std::coroutine_handle<> root_;
    std::string name_;
    bool done_ = false, stopped_ = false, running_ = false;
    uint64_t waitToken_ = 0;
};

using TaskHandle = std::shared_ptr<TaskState>;

// A coroutine owned by a behaviour (or run free by engine code). Starting it runs it
// synchronously up to its first wait.
class [[nodiscard]] Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        TaskState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;
        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    Task() = default;
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (h_) h_.destroy();
    }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a task runs it inline: it starts now and the awaiting task continues when it ends.
    // An exception it raises comes out of the co_await.
    struct NestedAwaiter {
        Handle inner;
        bool await_ready() noexcept { return !inner || inner.done(); }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> outer) noexcept {
            inner.promise().state = outer.promise().state;
            inner.promise().continuation = outer;
            return inner;
        }
        void await_resume() {
            if (inner && inner.promise().error) std::rethrow_exception(inner.promise().error);
        }
    };
    NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{h_}; }
    NestedAwaiter operator co_await() & noexcept { return NestedAwaiter{h_}; }

    // Starts a task with its own state (run synchronously up to its first wait). The handle owns
    // the task: when the last one goes, the task ends.
    [[nodiscard]] static TaskHandle Start(Task task, std::string name = {});

private:
    explicit Task(Handle h) : h_(h) {}
    Handle h_;
};

// ---- waits ----------------------------------------------------------------------------------
enum class WaitKind { NextFrame, EndOfFrame, FixedStep, GameSeconds, RealSeconds, Until };

namespace detail {
void ScheduleWait(TaskState* state, std::coroutine_handle<> h, WaitKind kind, double seconds,
                  std::function<bool()> predicate);
}

struct WaitBase {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::ScheduleWait(h.promise().state, h, kind, seconds, std::move(predicate));
    }
    void await_resume() const noexcept {}
};

struct NextFrame : WaitBase {
    NextFrame() : WaitBase{WaitKind::NextFrame, 0, {}} {}
};
struct EndOfFrame : WaitBase {
    EndOfFrame() : WaitBase{WaitKind::EndOfFrame, 0, {}} {}
};
struct NextFixedStep : WaitBase {
    NextFixedStep() : WaitBase{WaitKind::FixedStep, 0, {}} {}
};
namespace detail {
template <typename T>
double Seconds(T s) {
    static_assert(std::is_arithmetic_v<T>, "a number of seconds");
    if constexpr (std::is_same_v<T, float>)
        return DecimalSeconds(s);
    else
        return static_cast<double>(s);
}
}  // namespace detail

// Due on the first frame where the game time elapsed since the wait began reaches `s`.
struct WaitSeconds : WaitBase {
    template <typename T>
    explicit WaitSeconds(T s) : WaitBase{WaitKind::GameSeconds, detail::Seconds(s), {}} {}
};
struct WaitRealSeconds : WaitBase {
    template <typename T>
    explicit WaitRealSeconds(T s) : WaitBase{WaitKind::RealSeconds, detail::Seconds(s), {}} {}
};
// Checked once a frame, from the frame after the wait began.
struct WaitUntil : WaitBase {
    explicit WaitUntil(std::function<bool()> p) : WaitBase{WaitKind::Until, 0, std::move(p)} {}
};
// Waits for an independently started task to finish (or be stopped).
inline WaitUntil WaitTask(TaskHandle other) {
    return WaitUntil([other = std::move(other)] { return !other || other->finished(); });
}

// The waiting lists of the frame loop.
class TaskScheduler {
public:
    static TaskScheduler& Instance();
    void Add(TaskState* state, std::coroutine_handle<> h, WaitKind kind, double seconds,
             std::function<bool()> predicate);
    // Frame steps.
    void ResumeFixedStep();
    void ResumeFrame();  // next frame, game seconds, real seconds, until
    void ResumeEndOfFrame();
    size_t WaitingCount() const;
    void Clear();

private:
    struct Entry {
        std::weak_ptr<TaskState> state;
        std::coroutine_handle<> h;
        uint64_t token;
        int64_t frame;  // the frame the wait began in
    };
    struct UntilEntry {
        Entry e;
        std::function<bool()> predicate;
    };
    // The timed waits are heaps sifted on every resume: they hold only a packed (due, seq) key and
    // the slot of the waiting entry in pool_, to keep the sifting small and branch free.
    struct TimedKey {
        unsigned __int128 key;
        uint32_t slot;
    };
    static bool Valid(const Entry& e, std::shared_ptr<TaskState>& out);
    void ResumeList(std::vector<Entry>& list, bool requireLaterFrame);
    void AddTimed(std::vector<TimedKey>& heap, Entry e, double due, uint64_t seq);
    void ResumeTimed(std::vector<TimedKey>& heap, double now);
    std::vector<Entry> nextFrame_, endOfFrame_, fixed_;
    std::vector<UntilEntry> until_;
    std::vector<TimedKey> game_, real_;
    std::vector<Entry> pool_;
    std::vector<uint32_t> freeSlots_;
    std::vector<TimedKey> deferred_;  // scratch space of ResumeTimed
    uint64_t seq_ = 0;
};

}  // namespace engine
