/*
 * Checks the two schedulers, TimerEvent on game time and RealTimeInvoker on real time, and the
 * shared waits that tasks use. Most callbacks append a word to the fixture's list, so comparing
 * the list shows both what ran and in which order. Scheduling alone runs nothing: a test adds
 * entries, advances 1/30 s steps with Frame() and then looks at the list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"
#include "game/core/time/RealTimeInvoker.h"
#include "game/core/time/TimeEx.h"
#include "game/core/time/TimerEvent.h"
#include "game/core/time/Yielders.h"
#include "tests/game/core/support/ContentFixture.h"

namespace {

// An empty component that exists only so that tasks have an owner to run on.
class TaskHolder : public engine::Behaviour {
    SK_COMPONENT(TaskHolder, engine::Behaviour)
};

}  // namespace

SK_REGISTER(TaskHolder) {}

namespace {

class Timers : public ContentFixture {
protected:
    // The game time the next frame will read.
    float NextFrameTime() const { return static_cast<float>(engine::Time::timeAsDouble() + 1.0 / 30.0); }
    std::vector<std::string> ran;
};

TEST_F(Timers, TimerEventRunsOnlyOnceTheGameTimeIsStrictlyPast) {
    TimerEvent* timers = TimerEvent::inst();
    Frame();
    // The due time has to equal the next frame's float bit for bit, or the "equal" case would test
    // nothing.
    const float next = NextFrameTime();
    timers->Add(next, [&](TimerEvent::Flag) { ran.push_back("equal"); });
    // This is the largest float below the next frame's time, so it is the latest entry that frame
    // can run.
    timers->Add(std::nextafter(next, 0.0f), [&](TimerEvent::Flag) { ran.push_back("just before"); });
    Frame();
    EXPECT_EQ(ran, std::vector<std::string>{"just before"});
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"just before", "equal"}));
    // Entries leave the list once they have run.
    EXPECT_TRUE(timers->eventList().empty());
}

TEST_F(Timers, TimerEventFlagsReplaceByIdentity) {
    TimerEvent* timers = TimerEvent::inst();
    // Flags are compared by address, so these two stay apart although both hold 5.
    int a = 5, b = 5;  // equal values, distinct objects
    timers->Add(
        10, [&](TimerEvent::Flag) { ran.push_back("first"); }, &a);
    // The same flag replaces both the time and the callback of the first entry and keeps its place
    // at the front.
    timers->Add(
        0, [&](TimerEvent::Flag f) { ran.push_back(f == &a ? "second with a" : "?"); }, &a);
    timers->Add(
        0, [&](TimerEvent::Flag) { ran.push_back("b"); }, &b);
    // Entries without a flag never replace each other, so five calls to Add leave four entries.
    timers->Add(0, [&](TimerEvent::Flag) { ran.push_back("no flag"); });
    timers->Add(0, [&](TimerEvent::Flag) { ran.push_back("no flag again"); });
    ASSERT_EQ(timers->eventList().size(), 4u);
    EXPECT_EQ(timers->eventList()[0].time, 0.0f);
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"second with a", "b", "no flag", "no flag again"}));
}

TEST_F(Timers, TimerEventSeesEntriesAddedByACallbackInTheSameWalk) {
    TimerEvent* timers = TimerEvent::inst();
    timers->Add(0, [&](TimerEvent::Flag) {
        ran.push_back("outer");
        // The inner entry is already due and lands behind the running one, so the walk still
        // reaches it in this frame.
        timers->Add(0, [&](TimerEvent::Flag) { ran.push_back("inner"); });
    });
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(Timers, WhilePausedRealTimeActionsRunAndGameTimeCallbacksWait) {
    Frame();
    TimeEx::PauseTime();
    // At the pause scale of 0.00001, one second of game time would take 100000 s of real time.
    TimerEvent::inst()->Add(engine::Time::time() + 1.0f, [&](TimerEvent::Flag) { ran.push_back("game"); });
    RealTimeInvoker::InvokeDelay(Callback<>([&] { ran.push_back("real"); }), 1.0f);
    // 29 frames are about 0.97 s, just short of the delay; two more bring it to about 1.03 s.
    Frame(29);
    EXPECT_TRUE(ran.empty());
    Frame(2);
    EXPECT_EQ(ran, std::vector<std::string>{"real"});
    Frame(300);  // ten seconds of real time are a tenth of a millisecond of game time
    EXPECT_EQ(ran, std::vector<std::string>{"real"});
}

TEST_F(Timers, RealTimeInvokerScheduling) {
    // A negative delay runs at the next update; so does a zero delay scheduled from inside an
    // action, not in the walk that is running (it would never end for an action that reschedules).
    int again = 0;
    // Declared before it is assigned, because the lambda has to capture the callback it schedules
    // again.
    Callback<> repeat;
    repeat = Callback<>([&] {
        ++again;
        RealTimeInvoker::InvokeDelay(repeat, 0);
    });
    RealTimeInvoker::InvokeDelay(Callback<>([&] { ran.push_back("negative"); }), -3);
    RealTimeInvoker::InvokeDelay(repeat, 0);
    // The first InvokeDelay() creates the invoker object on demand.
    ASSERT_NE(RealTimeInvoker::mInst(), nullptr);
    EXPECT_EQ(RealTimeInvoker::mInst()->gameObject()->name(), "_RealTimeInvoker");
    Frame();
    EXPECT_EQ(ran, std::vector<std::string>{"negative"});
    // One run per frame, although the action schedules itself again with no delay each time.
    EXPECT_EQ(again, 1);
    Frame(3);
    EXPECT_EQ(again, 4);
}

// Gives callbacks an object and a method, a pair that can be compared, so that a second callback
// built from the same pair equals the first. The log pointer must be set before Hit() runs.
struct Target : engine::Object {
    std::vector<std::string>* log = nullptr;
    void Hit() { log->push_back("hit"); }
};

TEST_F(Timers, CancelInvokeRemovesTheFirstEqualActionOnly) {
    Target t;
    t.log = &ran;
    RealTimeInvoker::InvokeDelay(Callback<>(&t, &Target::Hit), 0.5f);
    RealTimeInvoker::InvokeDelay(Callback<>(&t, &Target::Hit), 0.5f);
    RealTimeInvoker::InvokeDelay(Callback<>([&] { ran.push_back("other"); }), 0.5f);
    // Cancelling needs no handle: a newly built callback with the same object and method finds the
    // entry, and only one of the two is removed.
    RealTimeInvoker::CancelInvoke(Callback<>(&t, &Target::Hit));
    Frame(16);
    EXPECT_EQ(ran, (std::vector<std::string>{"hit", "other"}));
}

TEST_F(Timers, ASceneChangeDropsPendingActions) {
    world->RegisterScene("Other", [](engine::World&) {});
    RealTimeInvoker::InvokeDelay(Callback<>([&] { ran.push_back("dropped"); }), 0.5f);
    world->LoadScene("Other");
    Frame(30);
    EXPECT_TRUE(ran.empty());
    // The invoker goes with its scene, and the pending action with it. The next InvokeDelay()
    // makes a new one.
    EXPECT_EQ(RealTimeInvoker::mInst(), nullptr);
    RealTimeInvoker::InvokeDelay(Callback<>([&] { ran.push_back("new scene"); }), 0);
    Frame();
    EXPECT_EQ(ran, std::vector<std::string>{"new scene"});
}

TEST_F(Timers, YieldersShareOneWaitPerExactSecondCount) {
    // The cache outlives a single test, so it is emptied first to make the count of 3 below hold.
    Yielders::ClearWaitForSeconds();
    EXPECT_EQ(&Yielders::GetWaitForSeconds(0.5f), &Yielders::GetWaitForSeconds(0.5f));
    EXPECT_NE(&Yielders::GetWaitForSeconds(0.5f), &Yielders::GetWaitForSeconds(std::nextafter(0.5f, 1.0f)));
    // NaN is not equal to itself, so a lookup by plain equality would add a new wait on each call.
    EXPECT_EQ(&Yielders::GetWaitForSeconds(NAN), &Yielders::GetWaitForSeconds(NAN));
    EXPECT_EQ(Yielders::WaitForSecondsCount(), 3u);
    EXPECT_EQ(&Yielders::EndOfFrame(), &Yielders::EndOfFrame());

    // The shared wait works for several tasks at once.
    int resumed = 0;
    // The coroutines read their captures through this lambda object, so it must stay alive until
    // both have finished.
    auto task = [&]() -> engine::Task {
        co_await Yielders::GetWaitForSeconds(0.1f);
        ++resumed;
    };
    auto* holder = world->CreateObject("holder")->AddComponent<TaskHolder>();
    holder->StartTask(task());
    holder->StartTask(task());
    // Two frames are about 0.07 s, short of the 0.1 s wait; four are about 0.13 s, so both tasks
    // have resumed by then.
    Frame(2);
    EXPECT_EQ(resumed, 0);
    Frame(2);
    EXPECT_EQ(resumed, 2);
    Yielders::ClearWaitForSeconds();
}

}  // namespace
