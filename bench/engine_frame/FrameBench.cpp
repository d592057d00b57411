// Cost of one frame of the engine core: behaviour updates, task resumes, delayed calls.
#include <benchmark/benchmark.h>

#include "engine/base/Log.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr int kBehaviours = 10000;  // half of them have no Update
constexpr int kTasks = 2000;
constexpr int kCalls = 1000;
constexpr double kFrame = 1.0 / 30.0;

struct Busy : Behaviour {
    int n = 0;
    void Update() override { benchmark::DoNotOptimize(++n); }
};
struct Idle : Behaviour {};

// Waits one frame's worth of game time, over and over: resumed once a frame.
Task Ticker(int* n) {
    for (;;) {
        ++*n;
        co_await WaitSeconds(kFrame);
    }
}

struct Setup {
    int behaviours = 0, tasks = 0, calls = 0;
};

void Populate(World& w, const Setup& s, int* counter) {
    for (int i = 0; i < s.behaviours; ++i) {
        SceneObject* o = w.CreateObject("b");
        if (i % 2)
            o->AddComponent<Idle>();
        else
            o->AddComponent<Busy>();
    }
    // Tasks and calls live on behaviours of their own, a handful per object.
    Idle* owner = nullptr;
    for (int i = 0; i < s.tasks; ++i) {
        if (i % 8 == 0) owner = w.CreateObject("t")->AddComponent<Idle>();
        (void)owner->StartTask(Ticker(counter));
    }
    for (int i = 0; i < s.calls; ++i) {
        if (i % 8 == 0) owner = w.CreateObject("c")->AddComponent<Idle>();
        owner->InvokeRepeating("tick", 0, 0, [counter] { ++*counter; });
    }
}

// Per-unit counters divide the frame by the units of the one kind of work it holds.
void RunFrames(benchmark::State& state, const Setup& s, bool perUnit = true) {
    Log::SetConsole(false);
    World world;
    int counter = 0;
    Populate(world, s, &counter);
    world.Frame(kFrame);  // starts everything
    for (auto _ : state) world.Frame(kFrame);
    benchmark::DoNotOptimize(counter);
    auto per = [&](int n) {
        return benchmark::Counter(
            n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    };
    if (perUnit && s.behaviours) state.counters["per_behaviour"] = per(s.behaviours);
    if (perUnit && s.behaviours) state.counters["per_update"] = per(s.behaviours / 2);
    if (perUnit && s.tasks) state.counters["per_task_resume"] = per(s.tasks);
    if (perUnit && s.calls) state.counters["per_delayed_call"] = per(s.calls);
    Log::Reset();
}

void BM_FrameEmpty(benchmark::State& state) {
    RunFrames(state, {});
}
void BM_FrameBehaviours(benchmark::State& state) {
    RunFrames(state, {kBehaviours, 0, 0});
}
void BM_FrameTasks(benchmark::State& state) {
    RunFrames(state, {0, kTasks, 0});
}
void BM_FrameDelayedCalls(benchmark::State& state) {
    RunFrames(state, {0, 0, kCalls});
}
void BM_FrameAll(benchmark::State& state) {
    RunFrames(state, {kBehaviours, kTasks, kCalls}, false);
}

// A scene switch that destroys every object of the previous scene.
void BM_SceneSwitch(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    const int n = static_cast<int>(state.range(0));
    world.RegisterScene("s", [n](World& w) {
        for (int i = 0; i < n; ++i) {
            SceneObject* o = w.CreateObject("b");
            o->AddComponent<Busy>();
            w.CreateObject("kid", o->transform())->AddComponent<Idle>();
        }
    });
    for (auto _ : state) {
        world.LoadScene("s");
        world.Frame(kFrame);
    }
    state.counters["per_object"] = benchmark::Counter(
        2.0 * n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Log::Reset();
}

}  // namespace

BENCHMARK(BM_FrameEmpty);
BENCHMARK(BM_FrameBehaviours);
BENCHMARK(BM_FrameTasks);
BENCHMARK(BM_FrameDelayedCalls);
BENCHMARK(BM_FrameAll);
BENCHMARK(BM_SceneSwitch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
