// Tasks: every wait under normal and paused time, the synchronous first step, nesting, stopping.
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/time/TimeTestSupport.h"

using namespace engine;

namespace {

using TaskTest = sktest::ClockTest;

// One wait to measure: make builds a task that writes the frame it resumed on, and the case runs
// at the given time scale.
struct WaitCase {
    const char* name;
    float scale;
    std::function<Task(int64_t*)> make;
    int64_t expectedFrame;  // -1: still waiting after 60 frames
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

// wait is taken by value so that it lives in the coroutine's own frame until the task resumes.
template <typename W>
Task After(W wait, int64_t* at) {
    co_await std::move(wait);
    *at = Time::frameCount();
}

// Free functions here get this coroutine by the name Frames; inside a fixture's test body the same
// name finds ClockTest's member, which runs frames of the loop.
Task Frames(int n) {
    for (int i = 0; i < n; ++i) co_await NextFrame();
}

// Frame 3 is expected from 2 + 1: going into and out of a nested task costs no frame of its own.
Task Nested(int64_t* at) {
    co_await Frames(2);
    co_await Frames(1);
    *at = Time::frameCount();
}

// other is a task of its own, kept alive by the handle in this coroutine's frame; the waiter goes
// on in frame 3, the one in which other ends.
Task WaitsForOther(int64_t* at) {
    TaskHandle other = Task::Start(Frames(3));
    co_await WaitTask(other);
    *at = Time::frameCount();
}

// Nearly stopped: 60 frames make 2 s of real time but 0.00002 s of game time, too little for a
// fixed step of 0.02 s or a one-second wait.
const float kPause = 0.00001f;

// Frames last 1/30 s: one second is 30 frames, or 15 at double speed. Zero-second waits take one
// frame even when paused, and real-time waits ignore the scale.
const WaitCase kWaits[] = {
    {"NextFrame", 1, [](int64_t* at) { return After(NextFrame(), at); }, 1},
    {"NextFramePaused", kPause, [](int64_t* at) { return After(NextFrame(), at); }, 1},
    {"EndOfFrame", 1, [](int64_t* at) { return After(EndOfFrame(), at); }, 1},
    {"FixedStep", 1, [](int64_t* at) { return After(NextFixedStep(), at); }, 1},
    {"FixedStepPaused", kPause, [](int64_t* at) { return After(NextFixedStep(), at); }, -1},
    {"ZeroSeconds", 1, [](int64_t* at) { return After(WaitSeconds(0), at); }, 1},
    {"ZeroSecondsPaused", kPause, [](int64_t* at) { return After(WaitSeconds(0), at); }, 1},
    {"OneSecond", 1, [](int64_t* at) { return After(WaitSeconds(1), at); }, 30},
    {"OneSecondDoubleSpeed", 2, [](int64_t* at) { return After(WaitSeconds(1), at); }, 15},
    {"OneSecondPaused", kPause, [](int64_t* at) { return After(WaitSeconds(1), at); }, -1},
    {"FloatSeconds", 1, [](int64_t* at) { return After(WaitSeconds(0.2f), at); }, 6},
    {"RealSecond", 1, [](int64_t* at) { return After(WaitRealSeconds(1), at); }, 30},
    {"RealSecondPaused", kPause, [](int64_t* at) { return After(WaitRealSeconds(1), at); }, 30},
    {"Until", 1, [](int64_t* at) { return After(WaitUntil([] { return Time::frameCount() >= 3; }), at); }, 3},
    {"UntilAlreadyTrue", 1, [](int64_t* at) { return After(WaitUntil([] { return true; }), at); }, 1},
    {"Nested", 1, [](int64_t* at) { return Nested(at); }, 3},
    {"NestedPaused", kPause, [](int64_t* at) { return Nested(at); }, 3},
    {"OtherTask", 1, [](int64_t* at) { return WaitsForOther(at); }, 3},
};

class TaskWaits : public TaskTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(TaskWaits, ResumeOnTheExpectedFrame) {
    Time::timeScale(GetParam().scale);
    int64_t at = -1;
    TaskHandle h = Task::Start(GetParam().make(&at));
    EXPECT_EQ(at, -1);  // never within the starting frame
    Frames(60);
    EXPECT_EQ(at, GetParam().expectedFrame);
    EXPECT_EQ(h->done(), GetParam().expectedFrame >= 0);
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TaskWaits, ::testing::ValuesIn(kWaits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskTest, FirstStepRunsInsideStart) {
    std::vector<std::string> log;
    // The state goes in as an argument, which the coroutine frame copies. Captures would stay in
    // the lambda object, a temporary that is gone before the task resumes.
    TaskHandle h = Task::Start(
        [](std::vector<std::string>* log) -> Task {
            log->push_back("first");
            co_await NextFrame();
            log->push_back("second");
        }(&log),
        "steps");
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    EXPECT_FALSE(h->finished());
    EXPECT_EQ(h->name(), "steps");
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(h->done());
    // A task without waits is over before Start returns.
    TaskHandle quick = Task::Start([]() -> Task { co_return; }());
    EXPECT_TRUE(quick->done());
    EXPECT_TRUE(Task::Start(Task{})->finished());
}

// Each loop counts once inside Start and once in each of 5 frames, giving 6. A wait that resumed
// within the same pass would keep these loops spinning without end.
TEST_F(TaskTest, WaitsBegunWhileResumedResumeNextFrameAtTheEarliest) {
    int zero = 0, frame = 0, end = 0;
    std::vector<TaskHandle> keep;  // a free task lives as long as its handle
    keep.push_back(Task::Start([](int* n) -> Task {
        for (;;) {
            ++*n;
            co_await WaitSeconds(0);
        }
    }(&zero)));
    keep.push_back(Task::Start([](int* n) -> Task {
        for (;;) {
            ++*n;
            co_await NextFrame();
        }
    }(&frame)));
    keep.push_back(Task::Start([](int* n) -> Task {
        for (;;) {
            ++*n;
            co_await EndOfFrame();
        }
    }(&end)));
    Frames(5);
    EXPECT_EQ(zero, 6);
    EXPECT_EQ(frame, 6);
    EXPECT_EQ(end, 6);
}

TEST_F(TaskTest, SimultaneousTimedWaitsResumeInDueThenStartOrder) {
    std::vector<int> order;
    std::vector<TaskHandle> keep;
    auto make = [&](double s, int id) {
        keep.push_back(Task::Start([](double s, int id, std::vector<int>* out) -> Task {
            co_await WaitSeconds(s);
            out->push_back(id);
        }(s, id, &order)));
    };
    make(0.3, 1);
    make(0.1, 2);
    make(0.2, 3);
    make(0.1, 4);
    // One frame passes all four due times, so the order can't come from the frames: 2 and 4 share
    // 0.1 s and keep their start order.
    Frame(0.3);
    EXPECT_EQ(order, (std::vector<int>{2, 4, 3, 1}));
}

TEST_F(TaskTest, AFreeTaskEndsWithItsLastHandle) {
    int n = 0;
    TaskHandle h = Task::Start([](int* n) -> Task {
        for (;;) {
            ++*n;
            co_await NextFrame();
        }
    }(&n));
    Frames(2);
    // Three steps so far, one in Start and two in frames; dropping the only handle ends the loop,
    // so n stays 3.
    h.reset();
    Frames(2);
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TaskTest, ExceptionsCrossNestedTasksAndStopOnlyTheirTask) {
    int caught = 0, survivor = 0;
    auto thrower = []() -> Task {
        co_await NextFrame();
        throw std::runtime_error("inner");
    };
    // Frame 1 brings the inner exception, caught here through the co_await; in frame 2 the second
    // one leaves the task, is logged once and doesn't disturb other.
    TaskHandle outer = Task::Start([](decltype(thrower) t, int* caught) -> Task {
        try {
            co_await t();
        } catch (const std::runtime_error&) {
            ++*caught;
        }
        co_await NextFrame();
        throw std::logic_error("outer");
    }(thrower, &caught));
    TaskHandle other = Task::Start([](int* n) -> Task {
        for (;;) {
            ++*n;
            co_await NextFrame();
        }
    }(&survivor));
    Frames(3);
    EXPECT_EQ(caught, 1);
    EXPECT_TRUE(outer->done());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "outer");
    EXPECT_EQ(survivor, 4);
    // A predicate that throws ends its task.
    int64_t never = -1;
    TaskHandle bad =
        Task::Start(After(WaitUntil([]() -> bool { throw std::runtime_error("pred"); }), &never));
    Frames(2);
    EXPECT_TRUE(bad->finished());
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(TaskTest, StoppingReleasesTheWholeChain) {
    // Counts coroutine frames by their locals: alive drops only when a frame is destroyed.
    struct Tracker {
        int* alive;
        explicit Tracker(int* a) : alive(a) { ++*alive; }
        ~Tracker() { --*alive; }
    };
    int alive = 0;
    auto inner = [](int* alive) -> Task {
        Tracker t(alive);
        for (;;) co_await WaitSeconds(10);
    };
    TaskHandle h = Task::Start([](decltype(inner) in, int* alive) -> Task {
        Tracker t(alive);
        co_await in(alive);
    }(inner, &alive));
    EXPECT_EQ(alive, 2);
    Frames(2);
    // Stop destroys the outer and the nested frame before it returns, so alive is 0 without a
    // further frame.
    h->Stop();
    EXPECT_TRUE(h->stopped());
    EXPECT_EQ(alive, 0);
    // 400 frames are 13.3 s, past the 10 s wait.
    Frames(400);  // its old wait comes due: nothing happens
    EXPECT_TRUE(errors.empty());
    h->Stop();  // twice is fine
}

TEST_F(TaskTest, StoppingFromInsideTheTaskEndsItAtItsNextWait) {
    int steps = 0;
    TaskHandle self;
    self = Task::Start([](TaskHandle* self, int* steps) -> Task {
        // Needed before self is used: Start runs the first step before it returns, when the handle
        // is still empty.
        co_await NextFrame();
        (*self)->Stop();
        ++*steps;  // the current step runs to its wait
        co_await NextFrame();
        ++*steps;
    }(&self, &steps));
    Frames(3);
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(self->stopped());
    // The wait reached after Stop must not stay queued in the scheduler.
    EXPECT_EQ(TaskScheduler::Instance().WaitingCount(), 0u);
}

}  // namespace
