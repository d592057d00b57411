// Tasks and named delayed calls owned by behaviours: lifetime rules against activity and enabling.
#include <gtest/gtest.h>

#include "tests/engine/scene/SceneTestSupport.h"

using namespace engine;
using sktest::Journal;
using sktest::Probe;

namespace {

using TimingTest = sktest::WorldTest;

// Counts once before its first wait, so *n is 1 as soon as StartTask returns, then goes up by one
// in each frame that resumes it. The loop has no end, so a count that stands still means the task
// was stopped. n must outlive the task.
Task Counter(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame();
    }
}

TEST_F(TimingTest, TasksDieWithDeactivationAndDestroyButSurviveDisable) {
    struct Row {
        const char* name;
        std::function<void(Probe&)> act;
        bool survives;
    };
    const Row rows[] = {
        {"disable component", [](Probe& p) { p.enabled(false); }, true},
        {"deactivate object", [](Probe& p) { p.gameObject()->SetActive(false); }, false},
        {"deactivate parent", [](Probe& p) { p.transform()->parent()->gameObject()->SetActive(false); },
         false},
        {"destroy component", [](Probe& p) { World::Destroy(&p); }, false},
        {"destroy parent", [](Probe& p) { World::Destroy(p.transform()->parent()->gameObject()); }, false},
    };
    for (const Row& r : rows) {
        Ref<SceneObject> parent(world.CreateObject("parent"));
        Probe* p = MakeProbe("a", parent->transform());
        int n = 0;
        TaskHandle h = p->StartTask(Counter(&n), "count");
        EXPECT_EQ(n, 1) << r.name;  // the first step ran inside StartTask
        Step(1);
        r.act(*p);
        Step(3);
        // One count in StartTask, one in the frame before act and three after it make 5 for a
        // survivor. A stopped task stays at 2.
        EXPECT_EQ(n, r.survives ? 5 : 2) << r.name;
        EXPECT_EQ(h->finished(), !r.survives) << r.name;
        // Clears the scene for the next row. The last row has destroyed the parent already, which
        // is why it is held by a handle: a raw pointer would dangle here.
        World::Destroy(parent.get());
        Step(1);
    }
}

TEST_F(TimingTest, ReactivatedObjectDoesNotResumeItsOldTasks) {
    Probe* p = MakeProbe("a");
    int n = 0;
    p->StartTask(Counter(&n));
    p->gameObject()->SetActive(false);
    p->gameObject()->SetActive(true);
    Step(3);
    // The 1 comes from StartTask. Deactivation ended the task, and activating the object again
    // starts nothing.
    EXPECT_EQ(n, 1);
    EXPECT_EQ(p->RunningTaskCount(), 0u);
    // Starting on an inactive object is refused with a warning.
    p->gameObject()->SetActive(false);
    TaskHandle h = p->StartTask(Counter(&n), "refused");
    EXPECT_TRUE(h->finished());
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(Logged(LogKind::Warning, "inactive"));
}

TEST_F(TimingTest, StopByNameHandleOrAll) {
    Probe* p = MakeProbe("a");
    int a = 0, b = 0, c = 0;
    p->StartTask(Counter(&a), "walk");
    TaskHandle hb = p->StartTask(Counter(&b), "walk");
    TaskHandle hc = p->StartTask(Counter(&c), "shoot");
    EXPECT_EQ(p->RunningTaskCount(), 3u);
    // A name may be shared, and stopping by name ends both tasks called "walk", while "shoot" goes
    // on to 2.
    p->StopTask("walk");
    Step(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 2);
    p->StopTask(hc);
    Step(1);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(p->RunningTaskCount(), 0u);
    p->StartTask(Counter(&a));
    p->StartTask(Counter(&b));
    p->StopAllTasks();
    Step(2);
    // a and b stood at 1 each. Starting new tasks runs their first step at once, giving 2 and 2,
    // and the stop keeps the next two frames from adding more.
    EXPECT_EQ(a + b, 4);
}

TEST_F(TimingTest, TaskCanStopItselfAndItsSiblings) {
    Probe* p = MakeProbe("a");
    int sibling = 0, after = 0;
    p->StartTask(Counter(&sibling), "sibling");
    // The lambda takes its data as parameters, which the coroutine copies into its own frame.
    // Captures would live in the temporary closure, which is gone by the time the task resumes.
    p->StartTask([](Probe* self, int* after) -> Task {
        co_await NextFrame();
        self->StopAllTasks();  // includes this one: it ends at its next wait
        ++*after;
        co_await NextFrame();
        ++*after;
    }(p, &after));
    Step(3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(sibling, 1 + 1);  // resumed once in frame 1 before the stopper ran
}

TEST_F(TimingTest, DelayedCallOutlivesTheDeactivatedTask) {
    Probe* p = MakeProbe("a");
    int n = 0, fired = 0;
    p->StartTask(Counter(&n));
    p->Invoke("later", 0.1f, [&] { ++fired; });
    p->InvokeRepeating("tick", 0, 1.0f / 30.0f, [&] { ++fired; });
    Step(1);
    p->gameObject()->SetActive(false);
    Step(3);  // reaches 0.1 s on frame 3
    EXPECT_EQ(n, 2);
    // "later" fires once and "tick" in each of the four frames, three of them after the
    // deactivation. The task got only its first step and one frame, hence n is 2.
    EXPECT_EQ(fired, 1 + 4);
    EXPECT_FALSE(p->IsInvoking("later"));
    EXPECT_TRUE(p->IsInvoking("tick"));
    EXPECT_TRUE(p->IsInvoking());
}

TEST_F(TimingTest, DelayedCallsFireOnDisabledComponentsAndByMessageName) {
    Probe* p = MakeProbe("a");
    p->enabled(false);
    // Without a callback the name itself picks the method to call. The component is disabled, so
    // the journal holds "a.Tick" but no update line, and a name that matches nothing ends in a
    // logged error.
    p->Invoke("Tick", 0);
    p->Invoke("NoSuchMethod", 0);
    Journal().clear();
    Step(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Tick", "|"}));
    EXPECT_TRUE(Logged(LogKind::Error, "NoSuchMethod"));
}

TEST_F(TimingTest, RepeatingCallCancelledFromItsOwnCallback) {
    Probe* p = MakeProbe("a");
    int fired = 0, other = 0;
    p->InvokeRepeating("other", 0, 0, [&] { ++other; });
    p->InvokeRepeating("self", 0, 0, [&] {
        if (++fired == 2) p->CancelInvoke("self");
    });
    Step(5);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(other, 5);  // a zero period fires once a frame
    EXPECT_FALSE(p->IsInvoking("self"));
    // "other" was registered earlier and still fires in this frame, going from 5 to 6. Then "all"
    // raises fired from 2 to 3 and cancels every call, itself included, so the last two frames add
    // nothing.
    p->InvokeRepeating("all", 0, 0, [&] {
        ++fired;
        p->CancelInvoke();
    });
    Step(3);
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(other, 6);
    EXPECT_FALSE(p->IsInvoking());
}

TEST_F(TimingTest, CallsDieWithTheirComponent) {
    Probe* p = MakeProbe("a");
    SceneObject* o = p->gameObject();
    int fired = 0;
    p->Invoke("x", 0.05f, [&] { ++fired; });
    p->InvokeRepeating("Tick", 0.05f, 0.01f);
    World::Destroy(p);
    // Five frames are about 0.167 s, well past the 0.05 s delay, so both calls would have fired
    // had they outlived the component.
    Step(5);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(o->components().size(), 0u);
}

TEST_F(TimingTest, WaitsBegunInASceneLoadDoNotResumeInTheLoadFrame) {
    std::vector<int64_t> resumed;
    world.RegisterScene("s", [&](World& w) {
        Probe* p = w.CreateObject("x")->AddComponent<Probe>();
        p->StartTask([](std::vector<int64_t>* out) -> Task {
            co_await WaitSeconds(0);
            out->push_back(Time::frameCount());
        }(&resumed));
        // The minus sign tells this call from the task. Both are due at once with a zero delay,
        // yet both wait for frame 4, the one after the load, and the task comes first.
        p->Invoke("now", 0, [&] { resumed.push_back(-Time::frameCount()); });
    });
    Step(2);
    world.LoadScene("s");
    Step(2);  // loaded at the start of frame 3
    EXPECT_EQ(resumed, (std::vector<int64_t>{4, -4}));
}

TEST_F(TimingTest, FloatDelaysMeanTheDecimalTheyWereWrittenAs) {
    // 0.2f is a little above 0.2; at 30 frames a second the call is still due on frame 6.
    Probe* p = MakeProbe("a");
    std::vector<int64_t> frames;
    p->Invoke("x", 0.2f, [&] { frames.push_back(Time::frameCount()); });
    // The added 100 and 200 show who wrote a frame number. The repeat is due every third frame,
    // giving 103, 106 and 109. In frame 6 the waiting task comes first (206), then the delayed
    // calls in the order they were made (6, 106).
    p->InvokeRepeating("y", 0.1f, 0.1f, [&] { frames.push_back(100 + Time::frameCount()); });
    p->StartTask([](std::vector<int64_t>* out) -> Task {
        co_await WaitSeconds(0.2f);
        out->push_back(200 + Time::frameCount());
    }(&frames));
    Step(10);
    EXPECT_EQ(frames, (std::vector<int64_t>{103, 206, 6, 106, 109}));
}

TEST_F(TimingTest, UpdateOnlyOnStartedBehavioursAndFixedUpdateLikewise) {
    Probe* p = nullptr;
    {
        World::CreationScope scope;
        p = world.CreateObject("a")->AddComponent<Probe>();
        p->traceAll = true;
        p->onStart = [](Probe& q) { EXPECT_EQ(q.fixeds, 0); };
    }
    world.Frame(0.1);  // five fixed steps fall before Start
    EXPECT_EQ(p->starts, 1);
    EXPECT_EQ(p->fixeds, 0);
    EXPECT_EQ(p->updates, 1);
    world.Frame(0.1);
    // The five fixed steps of the second frame all arrive, because the behaviour had started in
    // the first one.
    EXPECT_EQ(p->fixeds, 5);
}

}  // namespace
