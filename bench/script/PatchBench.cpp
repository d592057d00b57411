// The cost a patch slot adds to a method: unpatched against a plain call (target: under 5 ns), and a
// call that runs a Lua patch.
#include <benchmark/benchmark.h>

#include "engine/base/Json.h"
#include "engine/script/LuaHost.h"
#include "engine/script/Patch.h"

namespace {

class Gun {
    SKIRMISH_PATCHABLE_CLASS(Gun);

public:
    int ammo = 3;

    [[gnu::noinline]] int Plain(int x) { return x + ammo; }
    [[gnu::noinline]] int Shoot(int x) {
        SKIRMISH_PATCHABLE(Gun, Shoot, x);
        return x + ammo;
    }
    [[gnu::noinline]] int Reload(int x) {
        SKIRMISH_PATCHABLE(Gun, Reload, x);
        return x + ammo;
    }
    [[gnu::noinline]] engine::Json Describe(const std::string& name, const engine::Json& extra) {
        SKIRMISH_PATCHABLE(Gun, Describe, name, extra);
        return {{"name", name}, {"extra", extra}};
    }
};

void BM_PlainCall(benchmark::State& state) {
    Gun gun;
    int x = 0;
    for (auto _ : state) {
        x = gun.Plain(x) & 0xff;
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_PlainCall);

void BM_UnpatchedCall(benchmark::State& state) {
    Gun gun;
    int x = 0;
    for (auto _ : state) {
        x = gun.Shoot(x) & 0xff;
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_UnpatchedCall);

void BM_PatchedCall(benchmark::State& state) {
    engine::LuaHost::Reset();
    engine::LuaHost::Instance().Run("patch.set('Gun', 'Reload', function(self, x) return x + 3 end)",
                                    "bench");
    Gun gun;
    int x = 0;
    for (auto _ : state) {
        x = gun.Reload(x) & 0xff;
        benchmark::DoNotOptimize(x);
    }
    engine::LuaHost::Destroy();
}
BENCHMARK(BM_PatchedCall);

// Texts and tables each way: every value that needs Lua memory is pushed in protected mode.
void BM_PatchedCallWithTexts(benchmark::State& state) {
    engine::LuaHost::Reset();
    engine::LuaHost::Instance().Run(
        "patch.set('Gun', 'Describe', function(self, name, extra) return {name = name, n = #extra} end)",
        "bench");
    Gun gun;
    const std::string name = "a name longer than the small-string buffer";
    const engine::Json extra = {1, 2, "three", {{"four", 4}}};
    for (auto _ : state) benchmark::DoNotOptimize(gun.Describe(name, extra));
    engine::LuaHost::Destroy();
}
BENCHMARK(BM_PatchedCallWithTexts);

}  // namespace

BENCHMARK_MAIN();
