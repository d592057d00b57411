// Taking an instance from the battle pool and returning it, against instancing the same template
// afresh and destroying it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/base/Log.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/pools/ObjectPoolManager.h"

namespace {

// Stands for a battle object's behaviour: a few fields and a first-frame step.
class BenchBody : public engine::Behaviour {
    SK_COMPONENT(BenchBody, engine::Behaviour)
public:
    float speed = 1;
    int level = 1;
    std::string code = "E1";
    engine::Vector3 offset{};
    // Not registered below, so it is no template field; it only counts calls of Start.
    int starts = 0;
    void Start() override { ++starts; }
};

}  // namespace

// The names given here are the keys used in the JSON templates, so a renamed field has to change
// in both places.
SK_REGISTER(BenchBody) {
    t.Field("speed", &BenchBody::speed)
        .Field("level", &BenchBody::level)
        .Field("code", &BenchBody::code)
        .Field("offset", &BenchBody::offset);
}

namespace {

// Two trees: a small effect (a root and two children) and one shaped like a soldier (a body with
// an animation child carrying fire and arm points, a gun and a shadow), one behaviour per object.
const char* kEffect = R"({
    "name": "Burst",
    "components": [{"type": "BenchBody", "speed": 80, "level": 3, "code": "burst", "offset": [1, 2, 0]}],
    "children": [
        {"name": "flash", "position": [0, 20, 0], "components": [{"type": "BenchBody"}]},
        {"name": "smoke", "position": [10, 25, 0], "components": [{"type": "BenchBody", "code": "smoke"}]}
    ]})";
// Six objects but seven behaviours, because the root carries two; the effect has three of each.
const char* kSoldier = R"({
    "name": "E1",
    "components": [{"type": "BenchBody", "speed": 80, "level": 3, "code": "E1", "offset": [1, 2, 0]},
                   {"type": "BenchBody", "code": "collider"}],
    "children": [
        {"name": "anim", "position": [0, 20, 0], "components": [{"type": "BenchBody", "code": "anim"}],
         "children": [
            {"name": "firePos", "position": [30, 5, 0], "components": [{"type": "BenchBody"}]},
            {"name": "armPos", "position": [12, 8, 0], "components": [{"type": "BenchBody"}]}
         ]},
        {"name": "gun", "position": [10, 25, 0], "components": [{"type": "BenchBody", "code": "gun"}]},
        {"name": "shadow", "position": [0, -2, 0], "components": [{"type": "BenchBody", "code": "shadow"}]}
    ]})";

// Writes the chosen template to a temporary content folder and loads it back through Resources, so
// both benchmarks start from a template that went through the normal loading path. Shape 0 is the
// effect, any other value the soldier.
struct Scene {
    explicit Scene(int shape) {
        engine::Log::SetConsole(false);
        dir = std::filesystem::temp_directory_path() / "sk_bench_pools";
        std::filesystem::create_directories(dir / "resources" / "Prefab");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Load reads it.
        std::ofstream(dir / "resources" / "Prefab" / "Bench.json") << (shape == 0 ? kEffect : kSoldier);
        engine::Resources::SetContentDir(dir.string());
        world = std::make_unique<engine::World>();
        prefab = engine::Resources::Load<engine::Template>("Prefab/Bench");
        // Both benchmarks dereference or pass on the template without a check of their own, so a
        // failed load stops here.
        if (!prefab) throw std::runtime_error("the benchmark template did not load");
    }
    ~Scene() {
        // Ends the world, and the instances in it, while the template is still held; members alone
        // would go in the reverse order, prefab first.
        world.reset();
        std::error_code ec;
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::unique_ptr<engine::World> world;
    std::shared_ptr<const engine::Template> prefab;
};

// An instance goes back before the next is taken, so the one made in the warm-up is enough for the
// whole loop and the timing leaves out the first instancing.
void BM_PoolTakeAndReturn(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)));
    // Warm the pool with one idle instance.
    ObjectPoolManager::destroyPooled(
        ObjectPoolManager::createPooled(s.prefab, {}, engine::Quaternion::Identity()));
    float x = 0;
    for (auto _ : state) {
        engine::SceneObject* o =
            ObjectPoolManager::createPooled(s.prefab, {x, 0, 0}, engine::Quaternion::Identity());
        ObjectPoolManager::destroyPooled(o);
        // Flushed here as well as in BM_InstantiateAndDestroy, so that both loops carry the same
        // cost around the part compared.
        s.world->FlushDestroys();
        // Moves the next take to a new place, so the position differs on each pass.
        x += 1;
        benchmark::DoNotOptimize(o);
    }
}
// The argument goes to Scene as its shape, so soldier:0 in the results is the effect and soldier:1
// the soldier.
BENCHMARK(BM_PoolTakeAndReturn)->ArgName("soldier")->Arg(0)->Arg(1);

void BM_InstantiateAndDestroy(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)));
    float x = 0;
    for (auto _ : state) {
        engine::SceneObject* o = engine::Instantiate(*s.prefab, {x, 0, 0}, engine::Quaternion::Identity());
        engine::World::Destroy(o);
        // Inside the timed loop, so that each iteration pays for its own destroy and none pile up
        // for later.
        s.world->FlushDestroys();
        x += 1;
        benchmark::DoNotOptimize(o);
    }
}
BENCHMARK(BM_InstantiateAndDestroy)->ArgName("soldier")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
