// A battle's worth of drawing: 2,000 sprites of one sheet, 200 of them animated, 50 particle
// systems, drawn by the software renderer at 1920 x 1080; and 10,000 running tweens.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/base/Log.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlDevice.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// Times the render system's two halves apart, and the tweens on their own. BM_RenderUpdate and
// BM_RenderDraw each build a Battle, which attaches an offscreen device to the shared
// RenderSystem, fills a world and runs it for 30 frames; then one only advances time and the other
// only draws. BM_TweenUpdate uses a bare world with no Battle, so its frames hold little besides
// the tweens.
constexpr double kFrame = 1.0 / 30.0;
constexpr int kSprites = 2000, kAnimators = 200, kParticleSystems = 50, kTweens = 10000;

// The scene, drawn once so that textures are loaded and every system has particles.
struct Battle {
    World world;
    // Initialised before the constructor's body runs, which hands it to the RenderSystem.
    std::unique_ptr<SdlDevice> device = SdlDevice::Offscreen(1920, 1080);

    Battle() {
        Log::SetConsole(false);
        Resources::SetContentDir(Resources::FoundContentDir());
        RenderSystem::Get().SetDevice(device.get());
        SceneObject* cam = world.CreateObject("Camera");
        cam->tag("MainCamera");
        cam->transform()->position({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize(540);
        AnimationState run;
        run.name = "Run";
        run.atlas = "Atlas/Soldier";
        run.frames = {"run_0", "run_1"};
        run.frameRate = 8;
        for (int i = 0; i < kSprites; ++i) {
            SceneObject* o = world.CreateObject("Unit");
            // Spreads sprites over x from -900 to 899 and y from -500 to 499: i = 50 gives 1850 %
            // 1800 = 50, so x = -850, and 2650 % 1000 = 650, so y = 150. The pair repeats only
            // after 9000 sprites, so no two coincide.
            o->transform()->position({-900.0f + (i * 37) % 1800, -500.0f + (i * 53) % 1000, 0});
            auto* r = o->AddComponent<SpriteRenderer>();
            r->sprite(SpriteRef::InAtlas("Atlas/Soldier", i % 2 ? "stand_0" : "stand_1"));
            // Neighbours in creation order get different sorting orders, so the draw order is not
            // the creation order.
            r->sortingOrder(i % 7);
            if (i < kAnimators) o->AddComponent<Animator>()->states({run});
        }
        for (int i = 0; i < kParticleSystems; ++i) {
            // Created inactive and switched on below, once the particle system has all its
            // settings.
            SceneObject* o = world.CreateObject("Burst", nullptr, false);
            o->transform()->position({-900.0f + i * 36, 300.0f - (i % 5) * 150, 0});
            auto* p = o->AddComponent<ParticleSystem>();
            // 20 a second living 1 second means about 20 live particles a system, some 1000 in
            // all.
            p->rateOverTime(20);
            p->startLifetime(1);
            p->startSpeed({40, 120});
            p->startSize({8, 20});
            p->simulationSpace(SimulationSpace::World);
            p->sprite(SpriteRef::InAtlas("Atlas/Burst", "burst"));
            o->SetActive(true);
        }
        // One second, as long as a particle lives, so the particle count has levelled off before
        // timing starts.
        for (int i = 0; i < 30; ++i) world.Frame(kFrame);
    }
    // Runs before the members are destroyed, so the RenderSystem, which outlives this scene, lets
    // go of the device before it is freed.
    ~Battle() { RenderSystem::Get().SetDevice(nullptr); }
};

void BM_RenderUpdate(benchmark::State& state) {
    Battle b;
    for (auto _ : state) RenderSystem::Get().Advance(kFrame);
    state.counters["particle_systems"] = static_cast<double>(RenderSystem::Get().particles().size());
}
BENCHMARK(BM_RenderUpdate)->Unit(benchmark::kMillisecond);

// Nothing advances between draws, so each iteration draws the same picture.
void BM_RenderDraw(benchmark::State& state) {
    Battle b;
    for (auto _ : state) RenderSystem::Get().Draw();
    state.counters["quads"] = RenderSystem::Get().stats().quads;
    state.counters["batches"] = static_cast<double>(b.device->batches());
}
BENCHMARK(BM_RenderDraw)->Unit(benchmark::kMillisecond);

// Endless back-and-forth moves, so the same tweens keep running; the frame around them is empty.
void BM_TweenUpdate(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    for (int i = 0; i < kTweens; ++i) {
        Transform* t = world.CreateObject("t")->transform();
        // Durations run from 1.0 to 1.9 seconds, so the tweens do not all turn round in the same
        // frame.
        Tweens::LocalMove(t, {100, 50, 0}, 1.0f + (i % 10) * 0.1f).SetLoops(-1, LoopType::Yoyo);
    }
    // Keeps the work of the tweens' first frame out of the timing.
    world.Frame(kFrame);
    for (auto _ : state) world.Frame(kFrame);
    // Inverting the rate gives seconds per tween per frame: a frame of 1 ms comes out as 100 ns.
    // kIsRate does not multiply by the iterations, so the value does.
    state.counters["per_tween"] =
        benchmark::Counter(static_cast<double>(kTweens) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenUpdate);

}  // namespace

BENCHMARK_MAIN();
