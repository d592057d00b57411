// A battle frame at 300 (and 600, 1,000, 2,000) live units: both sides of mixed kinds on flat
// terrain, each unit keeping its target, searching when it has none, walking on and firing bullets
// or splashes, the way the unit kinds drive their root; the aircraft are the game's own. One
// benchmark iteration is one frame; 300 of them make one run. The field grows with the armies, so
// the units stand as densely at every count. The tanks run has the vehicle kinds as the game's own
// tanks from the shipped templates.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/time/Time.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/units/aircraft/BaseF1.h"
#include "game/battle/units/aircraft/BaseF2.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/layers/PhysicsLayerTable.h"
#include "game/data/settings/BaseData.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/store/DataPackLoader.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrames = 300;
constexpr double kFrame = 1.0 / 30.0;

// Time spent in whole frames, in the units' own steps and in the physics step, over the current run.
struct Meter {
    Clock::duration frames{}, units{}, physics{};
    Clock::time_point physicsStart;
};
Meter meter;

// A unit kind reduced to the shared calling pattern: upkeep, search, walk, fire.
class BenchUnit : public BaseBody {
    SK_COMPONENT(BenchUnit, BaseBody)
public:
    std::string code;
    engine::Vector3 home;
    bool idle = false;  // the baseline run: bodies and colliders only
    bool dead = false;

    void Init(int level, int direction, const std::string& initTag) override {
        InitBasicAttr(code, level, direction);
        level_ = level;
        direction_ = direction;
        initTag_ = initTag;
        isDeploying_ = false;
    }
    void MakeDieEffect() override {}
    void StartWalk() override { ifWalking_ = true; }
    void SelfDestroy() override {
        BaseBody::SelfDestroy();
        dead = true;
    }
    void Update() override {
        if (idle || isDeploying_) return;
        const Clock::time_point t0 = Clock::now();
        Step();
        meter.units += Clock::now() - t0;
    }

    // Back at its start with full health, as a fresh unit of the wave would come.
    void Revive() {
        dead = false;
        health_ = initHealth_;
        attackTarget_(nullptr);
        transform()->position(home);
        if (BattlefieldUnitsMgr* mgr = BattlefieldUnitsMgr::inst()) mgr->AddBaseBody(this);
    }

private:
    void Step() {
        TryVarifyTarget();
        engine::Transform* target = attackTarget_();
        if (!target) {
            CanSearchTargetThisFrame();
            target = attackTarget_();
        }
        if (!target) {
            if (moveSpeed > 0) {
                engine::Vector3 p = transform_->position();
                p.x += static_cast<float>(direction_) * moveSpeed * engine::Time::deltaTime();
                transform_->position(p);
            }
            return;
        }
        const float now = engine::Time::time();
        if (now - lastAttackTime_ <= attackInterval_) return;
        lastAttackTime_ = now;
        if (damageRange > 0) {
            SimulateBaseMissletHit(target->position(), damageRange, 1, attack_, 0);
        } else {
            const int cnt = attackCnt > 0 ? attackCnt : 1;
            const engine::Vector3 muzzle = transform_->position();
            SimulateBulletHit(target, cnt, attack_ / static_cast<float>(cnt), CalcBulletDmgDelay(muzzle));
        }
    }
};

// The real aircraft kinds, their own per-frame steps counted as the units' time.
#define SK_BENCH_AIRCRAFT(Class, Leaf, Family)         \
    class Class : public Leaf {                        \
        SK_COMPONENT(Class, Leaf)                      \
    protected:                                         \
        void Update() override {                       \
            const Clock::time_point t0 = Clock::now(); \
            Family::Update();                          \
            meter.units += Clock::now() - t0;          \
        }                                              \
    };
SK_BENCH_AIRCRAFT(BenchF1, F1_2, BaseF1)
SK_BENCH_AIRCRAFT(BenchF2, F2_1, BaseF2)
#undef SK_BENCH_AIRCRAFT

}  // namespace

SK_REGISTER(BenchUnit) {}
SK_REGISTER(BenchF1) {}
SK_REGISTER(BenchF2) {}

namespace {

struct Kind {
    const char* code;
    float width, height;
};
// Soldiers, vehicles, aircraft and a fort, in the proportions of a busy battle.
const Kind kKinds[] = {{"E1", 20, 40}, {"E2", 20, 40}, {"E3", 20, 40}, {"J1", 20, 40},
                       {"J2", 20, 40}, {"E1", 20, 40}, {"T1", 80, 50}, {"T2", 80, 50},
                       {"T3", 80, 50}, {"F1", 90, 30}, {"F2", 90, 30}, {"C2", 60, 80}};

// A gunship or bomber as its template builds it (a body without gravity, the gun and its muzzle),
// already deployed: its deploy wait would take a third of the run.
BaseBody* MakeAircraft(engine::World& world, const Kind& kind, int dir, engine::Vector3 pos) {
    const LayerMgr& lm = LayerMgr::Inst();
    engine::SceneObject* o = world.CreateObject(kind.code);
    o->transform()->position(pos);
    auto* body = o->AddComponent<engine::RigidBody2D>();
    body->bodyType(engine::RigidbodyType2D::Kinematic);
    body->gravityScale(0);
    o->AddComponent<engine::BoxCollider2D>()->size({kind.width, kind.height});
    engine::SceneObject* gun = world.CreateObject("gun", o->transform());
    gun->transform()->localPosition({-36, -16, 0});
    world.CreateObject("firePos", gun->transform())->transform()->localPosition({-40, 0, 0});
    BaseBody* u = kind.code[1] == '1' ? static_cast<BaseBody*>(o->AddComponent<BenchF1>())
                                      : static_cast<BaseBody*>(o->AddComponent<BenchF2>());
    u->Init(1, dir, "");
    u->StopTask("OnInitEnd");
    u->enermyLayerMask_ = dir == 1 ? lm.LayerMask_B() : lm.LayerMask_A();
    u->isDeploying_ = false;
    u->enabled(true);
    return u;
}

// A tank of the game on its side, past its deploy wait.
BaseBody* MakeTank(const std::string& code, engine::Vector3 pos, int dir) {
    engine::SceneObject* o = BaseBodyMaker::inst().InstantiateUnit(code, pos);
    if (!o) throw std::runtime_error("no template for " + code);
    auto* u = o->GetComponent<BaseBody>();
    u->Init(1, dir, "");
    u->isDeploying_ = false;
    u->enermyLayerMask_ = dir == 1 ? LayerMgr::Inst().LayerMask_B() : LayerMgr::Inst().LayerMask_A();
    u->enabled(true);
    return u;
}

struct TankSlot {
    std::string code;
    engine::Vector3 home;
    int dir;
    engine::Ref<BaseBody> tank;
};

void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Log::SetConsole(false);
    const auto root = std::filesystem::temp_directory_path() / "skirmish-bench-battle-units";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    engine::DataFolder::SetRoot(root / "data");
    if (!engine::Prefs::Open((root / "prefs.db").string())) throw std::runtime_error("no preference store");
}

struct Battle {
    Battle(bool idle, int count, bool tanks = false) {
        Prepare();
        world = std::make_unique<engine::World>();
        // The World's, like the one of the game's own run.
        engine::Resources::SetContentDir(engine::Resources::FoundContentDir());
        GameConfigManager::AssetPath(engine::Resources::ContentDir() + "/settings/GameConfig.json");
        // The physics world's step hook, made with the physics world, comes between this one and
        // the one after the ground.
        world->AddHook(engine::FramePhase::PhysicsStep, [] { meter.physicsStart = Clock::now(); });
        if (!DataPackLoader::LoadBuiltPackage(std::string(SK_DATAPACK_DIR) + "/ConfigFile.zip"))
            throw std::runtime_error("the package did not load");
        PhysicsLayerTable layers =
            PhysicsLayerTable::Load(engine::Resources::ContentDir() + "/" + PhysicsLayerTable::kSettingsPath);
        engine::Physics2D::Configure(layers.settings());
        PhysicsLayerTable::Install(std::move(layers));
        const LayerMgr& lm = LayerMgr::Inst();

        engine::SceneObject* ground = world->CreateObject("Terrain");
        ground->layer(lm.Layer_Terrain());
        ground->transform()->position({0, -50, 0});
        const float rank = 250.0f + 8.0f * static_cast<float>(count / 2);
        ground->AddComponent<engine::BoxCollider2D>()->size({std::max(8000.0f, 2 * rank + 500), 100});
        world->AddHook(engine::FramePhase::PhysicsStep,
                       [] { meter.physics += Clock::now() - meter.physicsStart; });

        // The aircraft's missiles, bullet lines and effects.
        engine::Resources::SetContentDir(std::string(SK_SOURCE_DIR) + "/content");
        BattlefieldUnitsMgr::inst();
        FightStatusDataMgr::inst();
        for (int i = 0; i < count; ++i) {
            const Kind& kind = kKinds[(i / 2) % std::size(kKinds)];
            const int dir = i % 2 == 0 ? 1 : -1;
            const bool air = kind.code[0] == 'F';
            const float x = -static_cast<float>(dir) * (250.0f + 8.0f * static_cast<float>(i / 2));
            const engine::Vector3 pos{x, air ? 300.0f : kind.height / 2, 0};
            if (air && !idle) {
                aircraft.push_back({MakeAircraft(*world, kind, dir, pos), &kind, dir, pos});
                continue;
            }
            if (tanks && kind.code[0] == 'T') {
                tankSlots.push_back({kind.code, {x, 0, 0}, dir, MakeTank(kind.code, {x, 0, 0}, dir)});
                continue;
            }
            engine::SceneObject* o = world->CreateObject(kind.code);
            o->transform()->position(pos);
            o->layer(dir == 1 ? lm.Layer_A() : lm.Layer_B());
            o->tag(air ? BaseData::SKY_TAG : BaseData::GROUND_TAG);
            auto* body = o->AddComponent<engine::RigidBody2D>();
            body->freezeRotation(true);
            if (air) body->gravityScale(0);
            o->AddComponent<engine::BoxCollider2D>()->size({kind.width, kind.height});
            auto* u = o->AddComponent<BenchUnit>();
            u->code = kind.code;
            u->home = pos;
            u->idle = idle;
            u->Init(1, dir, "");
            u->enermyLayerMask_ = dir == 1 ? lm.LayerMask_B() : lm.LayerMask_A();
            u->enabled(true);
            units.push_back(u);
        }
        world->Frame(kFrame);  // starts everything
        meter = {};
    }
    ~Battle() { world.reset(); }

    void Frame() {
        const Clock::time_point t0 = Clock::now();
        world->Frame(kFrame);
        meter.frames += Clock::now() - t0;
        for (BenchUnit* u : units)
            if (u->dead) {
                u->Revive();
                ++revived;
            }
        // A destroyed aircraft is replaced by a fresh one at its start.
        for (Flyer& a : aircraft)
            if (!a.unit) {
                a.unit = MakeAircraft(*world, *a.kind, a.dir, a.home);
                ++revived;
            }
        // A tank is destroyed when it dies: a new one takes its place.
        for (TankSlot& slot : tankSlots)
            if (!slot.tank) {
                slot.tank = MakeTank(slot.code, slot.home, slot.dir);
                ++revived;
            }
    }
    int Alive() const {
        int alive = 0;
        for (BenchUnit* u : units) alive += u->health_ > 0 ? 1 : 0;
        for (const Flyer& a : aircraft) alive += a.unit && a.unit->health_ > 0 ? 1 : 0;
        for (const TankSlot& slot : tankSlots) alive += slot.tank && slot.tank->health_ > 0 ? 1 : 0;
        return alive;
    }

    struct Flyer {
        engine::Ref<BaseBody> unit;
        const Kind* kind;
        int dir;
        engine::Vector3 home;
    };
    std::vector<Flyer> aircraft;
    std::vector<TankSlot> tankSlots;

    std::unique_ptr<engine::World> world;
    std::vector<BenchUnit*> units;
    int revived = 0;
};

double PerFrameMicros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / kFrames;
}

void Run(benchmark::State& state, bool idle, bool tanks = false) {
    const int count = static_cast<int>(state.range(0));
    Battle battle(idle, count, tanks);
    for (auto _ : state) battle.Frame();
    state.counters["frame_us"] = PerFrameMicros(meter.frames);
    state.counters["units_us"] = PerFrameMicros(meter.units);
    state.counters["physics_us"] = PerFrameMicros(meter.physics);
    // The engine's own frame work, the delayed hits it resumes among it.
    state.counters["rest_us"] = PerFrameMicros(meter.frames - meter.units - meter.physics);
    state.counters["revived_per_frame"] = static_cast<double>(battle.revived) / kFrames;
    state.counters["alive"] = battle.Alive();
    state.counters["frame_us_per_unit"] = PerFrameMicros(meter.frames) / count;
}

// The units' steps, their hits and the engine frame with the physics step.
void BM_BattleFrame(benchmark::State& state) {
    Run(state, false);
}
// The same battle with the game's tanks for the vehicle kinds (their own steps count in rest_us).
void BM_BattleFrameTanks(benchmark::State& state) {
    Run(state, false, true);
}
// The same world with the units' logic off: what the engine frame and physics cost alone.
void BM_BattleFrameIdle(benchmark::State& state) {
    Run(state, true);
}

}  // namespace

BENCHMARK(BM_BattleFrame)
    ->Arg(300)
    ->Arg(600)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleFrameTanks)->Arg(300)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleFrameIdle)->Arg(300)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
