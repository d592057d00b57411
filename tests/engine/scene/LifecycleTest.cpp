// Lifecycle hooks: creation, activation, enabling, destruction and the per-frame order.
#include <gtest/gtest.h>

#include "tests/engine/scene/SceneTestSupport.h"

using namespace engine;
using sktest::Journal;
using sktest::Probe;

namespace {

using Lines = std::vector<std::string>;

// Table cases are plain lambdas outside any fixture, so the running test lends them its world and
// frame stepper through this. It holds a reference and is meant to live no longer than the test
// body.
struct Ctx {
    World& w;
    std::function<void(int)> step;
    Probe* Make(const std::string& name, bool active = true, Transform* parent = nullptr) {
        // On an active object outside a creation scope, Awake and OnEnable run inside
        // AddComponent. An action set on the returned probe can therefore affect Start and later
        // hooks, but not those two.
        return w.CreateObject(name, parent, active)->AddComponent<Probe>();
    }
    // Added inside a creation scope, so actions can be set before Awake.
    Probe* MakeScoped(const std::string& name, const std::function<void(Probe&)>& prepare) {
        // The scope closes as the function returns, and the held-back Awake and OnEnable run then.
        // prepare must act before that point, which is why it is called while the scope is still
        // open.
        World::CreationScope scope;
        Probe* p = w.CreateObject(name)->AddComponent<Probe>();
        prepare(*p);
        return p;
    }
};

// One row of the table. The name also becomes part of the test's name, so it must be unique and
// use only letters, digits and underscores. In expected, "|" closes each stepped frame.
struct LifecycleCase {
    const char* name;
    std::function<void(Ctx&)> run;
    Lines expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, a
// failing case would be shown as a dump of the struct's bytes.
void PrintTo(const LifecycleCase& c, std::ostream* os) {
    *os << c.name;
}

class LifecycleTable : public sktest::WorldTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleTable, HooksRunInOrder) {
    // Step belongs to the fixture, so a lambda bound to this test instance carries it to cases
    // that know only Ctx.
    Ctx ctx{world, [this](int n) { Step(n); }};
    GetParam().run(ctx);
    // The whole journal is compared, so an extra, missing or swapped hook fails the case, not just
    // a wrong count.
    EXPECT_EQ(Journal(), GetParam().expected);
    // The world catches and logs what game code throws, so a stray exception would not fail the
    // test by itself.
    EXPECT_EQ(Count(LogKind::Exception), 0u);
}

const LifecycleCase kLifecycle[] = {
    {"CreatedActive",
     [](Ctx& c) {
         // Awake and OnEnable come from the creation itself, ahead of the first frame. Start and
         // Update share frame 1, and frame 2 adds just an Update.
         c.Make("a");
         c.step(2);
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "|", "a.Update", "|"}},
    {"CreatedInactiveWaitsForActivation",
     [](Ctx& c) {
         // Creating the object inactive holds back even Awake, so the first frame leaves a bare
         // "|". SetActive(true) then runs Awake and OnEnable on the spot, and Start waits for the
         // next frame.
         Probe* p = c.Make("a", false);
         c.step(1);
         p->gameObject()->SetActive(true);
         c.step(1);
     },
     {"|", "a.Awake", "a.OnEnable", "a.Start", "a.Update", "|"}},
    {"CreatedDisabledStartsAfterEnable",
     [](Ctx& c) {
         // Disabling the component is weaker than deactivating its object: Awake still runs when
         // the scope closes, while OnEnable, Start and Update wait for enabled(true).
         Probe* p = c.MakeScoped("a", [](Probe& p) { p.enabled(false); });
         c.step(2);
         p->enabled(true);
         c.step(1);
     },
     {"a.Awake", "|", "|", "a.OnEnable", "a.Start", "a.Update", "|"}},
    {"ReactivatedKeepsAwakeAndStartOnce",
     [](Ctx& c) {
         Probe* p = c.Make("a");
         c.step(1);
         // Switching the object off and on repeats the OnDisable and OnEnable pair, but Awake and
         // Start belong to the first activation and do not come back.
         p->gameObject()->SetActive(false);
         c.step(1);
         p->gameObject()->SetActive(true);
         c.step(1);
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "|", "a.OnDisable", "|", "a.OnEnable", "a.Update",
      "|"}},
    {"ReenabledComponent",
     [](Ctx& c) {
         Probe* p = c.Make("a");
         c.step(1);
         // The component's own flag must give the same journal as the object's flag in the case
         // above.
         p->enabled(false);
         c.step(1);
         p->enabled(true);
         c.step(1);
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "|", "a.OnDisable", "|", "a.OnEnable", "a.Update",
      "|"}},
    {"DeactivatedParentDisablesChild",
     [](Ctx& c) {
         SceneObject* parent = c.w.CreateObject("p");
         Probe* child = c.Make("a", true, parent->transform());
         c.step(1);
         // Deactivating the parent leaves the child's own flag true and changes only its state in
         // the hierarchy, yet the child's probe still gets OnDisable.
         parent->SetActive(false);
         EXPECT_TRUE(child->gameObject()->activeSelf());
         EXPECT_FALSE(child->gameObject()->activeInHierarchy());
         c.step(1);
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "|", "a.OnDisable", "|"}},
    {"DestroyedInAwake",
     [](Ctx& c) {
         // The action has to be in place before the scope closes, because Awake runs then.
         // Destroying there cancels OnEnable, so no OnDisable is owed either, but OnDestroy
         // follows because Awake did run.
         c.MakeScoped("a", [](Probe& p) { p.onAwake = [](Probe& q) { World::Destroy(q.gameObject()); }; });
         c.step(2);
     },
     {"a.Awake", "a.OnDestroy", "|", "|"}},
    {"DestroyedInStart",
     [](Ctx& c) {
         Probe* p = c.Make("a");
         // Setting this after Make is early enough, since Start waits for the frame. The destroyed
         // probe gets no Update, and its OnDisable and OnDestroy arrive before the frame ends.
         p->onStart = [](Probe& q) { World::Destroy(q.gameObject()); };
         c.step(2);
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.OnDisable", "a.OnDestroy", "|", "|"}},
    {"DestroyedInUpdateSkipsLateUpdate",
     [](Ctx& c) {
         Probe* p = c.Make("a");
         // LateUpdate is journalled only with this flag on. Without it, the missing "a.LateUpdate"
         // line would prove nothing.
         p->traceAll = true;
         p->onUpdate = [](Probe& q) { World::Destroy(q.gameObject()); };
         c.step(2);
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.OnDisable", "a.OnDestroy", "|", "|"}},
    {"DestroyedBeforeEverActive",
     [](Ctx& c) {
         Probe* p = c.Make("a", false);
         // Awake never ran, so OnDestroy is not delivered either: the pair goes together.
         World::Destroy(p->gameObject());
         c.step(1);
     },
     {"|"}},
    {"DisabledThenDestroyedGetsOneOnDisable",
     [](Ctx& c) {
         Probe* p = c.Make("a");
         c.step(1);
         p->enabled(false);
         // enabled(false) has already delivered OnDisable, so destruction adds OnDestroy alone and
         // does not repeat it.
         World::Destroy(p->gameObject());
         c.step(1);
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "|", "a.OnDisable", "a.OnDestroy", "|"}},
    {"ReactivatedFromItsOwnOnDisable",
     [](Ctx& c) {
         Probe* a = c.MakeScoped("a", [](Probe&) {});
         Probe* b = nullptr;
         {
             // The scope holds back Awake until the label is set. Both probes sit on the same
             // object, and "b.Awake" could not be told from a's line otherwise.
             World::CreationScope scope;
             b = a->gameObject()->AddComponent<Probe>();
             b->label = "b";
         }
         c.step(1);
         a->onDisable = [](Probe& p) {
             p.onDisable = nullptr;
             p.gameObject()->SetActive(true);
         };
         // Disabling reaches a first, and its handler switches the object on again before b has
         // been reached. So a gets an OnDisable and OnEnable pair, while b gets neither and simply
         // keeps updating.
         a->gameObject()->SetActive(false);
         EXPECT_TRUE(b->isActiveAndEnabled());
         c.step(1);
     },
     {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start", "a.Update", "b.Update", "|",
      "a.OnDisable", "a.OnEnable", "a.Update", "b.Update", "|"}},
    {"CreatedInUpdateStartsNextFrame",
     [](Ctx& c) {
         Probe* p = c.Make("a");
         p->onUpdate = [&c](Probe& q) {
             // The counter already includes the current Update, so b is created in frame 1 only.
             // Its Awake and OnEnable run at once, but its Start waits for frame 2, where it
             // precedes a.Update.
             if (q.updates == 1) c.Make("b");
         };
         c.step(2);
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "b.Awake", "b.OnEnable", "|", "b.Start", "a.Update",
      "b.Update", "|"}},
};

// The last argument names each test after its row, giving for example
// Cases/LifecycleTable.HooksRunInOrder/CreatedActive instead of a numeric index.
INSTANTIATE_TEST_SUITE_P(Cases, LifecycleTable, ::testing::ValuesIn(kLifecycle),
                         [](const auto& info) { return std::string(info.param.name); });

using LifecycleTest = sktest::WorldTest;

// Two orders are at work. Awake, OnEnable and Start go object by object in creation order, while
// Update follows the order in which the components were added: kid1, root1, root2, kid2.
TEST_F(LifecycleTest, ComponentsInOrderAndObjectsInCreationOrderInsideAScope) {
    {
        World::CreationScope scope;
        SceneObject* root = world.CreateObject("root");
        SceneObject* kid = world.CreateObject("kid", root->transform());
        // Components added child first: creation order of the objects still decides.
        kid->AddComponent<Probe>()->label = "kid1";
        root->AddComponent<Probe>()->label = "root1";
        root->AddComponent<Probe>()->label = "root2";
        kid->AddComponent<Probe>()->label = "kid2";
        EXPECT_TRUE(Journal().empty());
    }
    Step(1);
    EXPECT_EQ(Journal(), (Lines{"root1.Awake", "root1.OnEnable", "root2.Awake", "root2.OnEnable",
                                "kid1.Awake", "kid1.OnEnable", "kid2.Awake", "kid2.OnEnable", "root1.Start",
                                "root2.Start", "kid1.Start", "kid2.Start", "kid1.Update", "root1.Update",
                                "root2.Update", "kid2.Update", "|"}));
}

TEST_F(LifecycleTest, OneFrameRunsItsStepsInOrder) {
    // Everything that can happen in one frame writes to the journal: a scene switch, the hooks of the
    // other engine folders, behaviours, a task on each kind of wait, a delayed call and a destroy.
    Probe* a = MakeProbe("a");
    a->traceAll = true;
    Probe* d = MakeProbe("d");
    // A first frame gets the Start of both probes out of the way, and clearing the journal then
    // leaves exactly one frame to compare.
    Step(1);
    Journal().clear();
    auto note = [](std::string s) { return [s] { Journal().push_back(s); }; };
    world.AddHook(FramePhase::Input, note("input"));
    world.AddHook(FramePhase::PhysicsStep, note("physics"));
    world.AddHook(FramePhase::Animation, note("animation"));
    world.AddHook(FramePhase::Render, note("render"));
    world.AddHook(FramePhase::AfterFrame, note("after"));
    // A coroutine keeps its parameters in its own frame, so the wait and the text outlive this
    // call. The lambda captures nothing, which leaves no closure for the suspended task to depend
    // on.
    auto waiter = [](WaitBase wait, std::string s) -> Task {
        co_await std::move(wait);
        Journal().push_back(s + "@" + std::to_string(Time::frameCount()));
    };
    a->StartTask(waiter(NextFixedStep(), "fixedTask"));
    a->StartTask(waiter(NextFrame(), "frameTask"));
    a->StartTask(waiter(WaitSeconds(0), "secondsTask"));
    a->StartTask(waiter(EndOfFrame(), "endTask"));
    a->Invoke("call", 0, [] { Journal().push_back("call@" + std::to_string(Time::frameCount())); });
    world.RegisterScene("next", [](World& w) { w.CreateObject("s")->AddComponent<Probe>(); });
    // Without this the scene switch at the top of the frame would destroy both probes before they
    // could write a line.
    World::DontDestroyOnLoad(a->gameObject());
    World::DontDestroyOnLoad(d->gameObject());
    // The load is only queued here. The next frame applies it before its input hook, which is why
    // "s.Awake" leads the journal.
    world.LoadScene("next");
    // Destroy only marks d during Update. Its OnDisable and OnDestroy come late in the frame,
    // after the end-of-frame task and before the AfterFrame hook.
    d->onUpdate = [](Probe& q) { World::Destroy(q.gameObject()); };
    Step(1);
    // Frame 2 has room for two fixed steps (0.04 and 0.06 within 2/30 s).
    EXPECT_EQ(Journal(), (Lines{"s.Awake",
                                "s.OnEnable",
                                "input",
                                "a.FixedUpdate",
                                "physics",
                                "fixedTask@2",
                                "a.FixedUpdate",
                                "physics",
                                "s.Start",
                                "a.Update",
                                "d.Update",
                                "s.Update",
                                "frameTask@2",
                                "secondsTask@2",
                                "call@2",
                                "animation",
                                "a.LateUpdate",
                                "render",
                                "endTask@2",
                                "d.OnDisable",
                                "d.OnDestroy",
                                "after",
                                "|"}));
}

TEST_F(LifecycleTest, StartRunsAgainWhenSentByName) {
    Probe* p = MakeProbe("a");
    p->SendMessage("Start");  // before its first frame: the frame must not run it a second time
    Step(1);
    EXPECT_EQ(p->starts, 1);
    EXPECT_TRUE(p->started());
    // Object pools bring an object back and run its first-run step again.
    p->gameObject()->SetActive(false);
    p->gameObject()->SetActive(true);
    // Reactivation alone does not bring Start back. The message calls it directly, although the
    // probe has already started, which takes the count from 1 to 2.
    p->SendMessage("Start");
    Step(1);
    EXPECT_EQ(p->starts, 2);
    EXPECT_EQ(p->updates, 2);
}

TEST_F(LifecycleTest, ExceptionsInGameCodeAreLoggedAndTheFrameGoesOn) {
    auto boom = [](Probe&) { throw std::runtime_error("boom"); };
    Probe* a = MakeProbe("a");
    Probe* b = MakeProbe("b");
    Probe* c = MakeProbe("c");
    a->onUpdate = boom;
    b->onStart = boom;
    c->onLate = boom;
    world.AddHook(FramePhase::Render, [] { throw std::runtime_error("hook"); });
    c->Invoke("bad", 0, [] { throw std::runtime_error("call"); });
    c->StartTask([]() -> Task {
        // Suspending first moves the throw out of StartTask and into a running frame, where the
        // task's own error handling is tested.
        co_await NextFrame();
        throw std::logic_error("task");
    }());
    Step(2);
    // Every other hook of the same frames still ran.
    EXPECT_EQ(a->updates, 2);
    // A Start that throws still counts as done: b updates in that same frame, and Start is not
    // tried again in the second.
    EXPECT_EQ(b->updates, 2);
    EXPECT_EQ(c->updates, 2);
    EXPECT_EQ(c->lates, 2);
    EXPECT_TRUE(Logged(LogKind::Exception, "boom"));
    // The log entry names the component type and the hook as well as the message, so a failure can
    // be traced to its place.
    EXPECT_TRUE(Logged(LogKind::Exception, "at Probe.Update"));
    EXPECT_TRUE(Logged(LogKind::Exception, "hook"));
    EXPECT_TRUE(Logged(LogKind::Exception, "call"));
    EXPECT_TRUE(Logged(LogKind::Exception, "task"));
    // Two Update throws, one Start, two LateUpdate, two render hooks, one call, one task.
    EXPECT_EQ(Count(LogKind::Exception), 9u);
}

TEST_F(LifecycleTest, ExceptionInAwakeStillEnablesAndDestroysCleanly) {
    Probe* p = nullptr;
    {
        World::CreationScope scope;
        p = world.CreateObject("a")->AddComponent<Probe>();
        // The probe writes "a.Awake" before running its action, so the line appears despite the
        // throw. OnEnable, Start and Update must follow as if Awake had succeeded.
        p->onAwake = [](Probe&) { throw std::runtime_error("awake"); };
    }
    Step(1);
    World::Destroy(p->gameObject());
    Step(1);
    EXPECT_EQ(Journal(), (Lines{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "|", "a.OnDisable",
                                "a.OnDestroy", "|"}));
    EXPECT_EQ(Count(LogKind::Exception), 1u);
}

TEST_F(LifecycleTest, BehaviourWithPrivateOverridesStillRuns) {
    // Access is checked against the type the call is made through, so calls made through Behaviour
    // reach these private overrides by virtual dispatch.
    class Hidden : public Behaviour {
    public:
        int updates = 0, lates = 0;

    private:
        void Update() override { ++updates; }
        void LateUpdate() override { ++lates; }
    };
    Hidden* h = world.CreateObject("h")->AddComponent<Hidden>();
    Step(3);
    EXPECT_EQ(h->updates, 3);
    EXPECT_EQ(h->lates, 3);
}

TEST_F(LifecycleTest, QuitReachesEveryLiveBehaviour) {
    struct Quitter : Behaviour {
        // The counter lives in the test, so it can be read without touching a component that has
        // been destroyed.
        int* count;
        explicit Quitter(int* c) : count(c) {}
        void OnApplicationQuit() override { ++*count; }
    };
    int quits = 0;
    world.CreateObject("a")->AddComponent<Quitter>(&quits);
    world.CreateObject("b", nullptr, false)->AddComponent<Quitter>(&quits);
    SceneObject* gone = world.CreateObject("c");
    gone->AddComponent<Quitter>(&quits);
    // No frame is stepped after this, so the object counts as gone from the moment it is marked.
    // The inactive b does count, which makes two of the three quitters.
    World::Destroy(gone);
    world.Quit();
    EXPECT_EQ(quits, 2);
    EXPECT_TRUE(world.quitRequested());
}

}  // namespace
