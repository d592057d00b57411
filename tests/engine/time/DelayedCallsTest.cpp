// Named delayed calls: due-time then scheduling order, once a frame, cancelling, errors.
#include <gtest/gtest.h>

#include "tests/engine/time/TimeTestSupport.h"

using namespace engine;

namespace {

using DelayedCallsTest = sktest::ClockTest;

// Due times are 0 for now and negative, 0.1 for a and b, and 0.3 for late, so equal times fall
// back to the order of scheduling. At 0.31, future misses the 0.3 s frame and fires on the next,
// at about 0.333 s.
TEST_F(DelayedCallsTest, DueCallsFireInDueThenSchedulingOrder) {
    auto& calls = DelayedCalls::Instance();
    std::vector<std::string> order;
    // s is copied into the returned call because the parameter is gone by the time the call fires.
    auto note = [&](std::string s) { return [&order, s] { order.push_back(s); }; };
    calls.Schedule("late", 0.3, -1, note("late"));
    calls.Schedule("a", 0.1, -1, note("a"));
    calls.Schedule("now", 0, -1, note("now"));
    calls.Schedule("b", 0.1, -1, note("b"));
    calls.Schedule("negative", -5, -1, note("negative"));  // treated as no delay
    calls.Schedule("future", 0.31, -1, note("future"));
    Frame(0.3);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "negative", "a", "b", "late"}));
    EXPECT_EQ(calls.PendingCount(), 1u);
    Frame();
    EXPECT_EQ(order.back(), "future");
}

TEST_F(DelayedCallsTest, RepeatingCallsFireAtMostOnceAFrameAndKeepTheirRhythm) {
    auto& calls = DelayedCalls::Instance();
    std::vector<int64_t> fast, slow;
    // A 0.001 s interval falls due some 33 times in one frame of 1/30 s, yet the call runs once.
    calls.Schedule("fast", 0, 0.001, [&] { fast.push_back(Time::frameCount()); });
    calls.Schedule("slow", 0.1, 0.1, [&] { slow.push_back(Time::frameCount()); });
    Frames(9);
    EXPECT_EQ(fast, (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(slow, (std::vector<int64_t>{3, 6, 9}));  // 0.1 s steps land on every third frame
}

TEST_F(DelayedCallsTest, CallsScheduledWhileFiringWaitForTheNextFrame) {
    auto& calls = DelayedCalls::Instance();
    std::vector<int64_t> at;
    calls.Schedule("outer", 0, -1, [&] {
        at.push_back(Time::frameCount());
        // Already due when scheduled, but left for frame 2, so it records 102.
        calls.Schedule("inner", 0, -1, [&] { at.push_back(100 + Time::frameCount()); });
    });
    Frames(3);
    EXPECT_EQ(at, (std::vector<int64_t>{1, 102}));
}

TEST_F(DelayedCallsTest, CancellingAndFailingCalls) {
    auto& calls = DelayedCalls::Instance();
    int fired = 0;
    auto cancelled = calls.Schedule("x", 0, -1, [&] { ++fired; });
    cancelled->cancelled = true;
    // Declared before the call exists, since the callback reaches its own handle through it when
    // the first frame fires.
    std::shared_ptr<DelayedCall> self;
    self = calls.Schedule("self", 0, 0, [&] {
        ++fired;
        self->cancelled = true;  // a repeating call may end itself
    });
    // An interval of 0 repeats on each frame, where -1 fires once; throwing doesn't end the
    // repetition, hence three errors in three frames.
    calls.Schedule("boom", 0, 0, [] { throw std::runtime_error("boom"); });
    auto once = calls.Schedule("once", 0, -1, [&] { ++fired; });
    EXPECT_FALSE(once->finished());
    Frames(3);
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(once->finished());
    EXPECT_TRUE(self->finished());
    EXPECT_EQ(errors, (std::vector<std::string>{"boom", "boom", "boom"}));
    calls.Clear();
    EXPECT_EQ(calls.PendingCount(), 0u);
}

}  // namespace
