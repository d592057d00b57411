// A whole normal battle headless: level 1 of the sample package in its scene, with both sides fed
// soldiers every frame up to a live cap, so the armies grind in the middle for the battle's three
// minutes and 200-300 units live at the peak. One iteration is one battle, from its first frame to
// its judged end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/physics/Physics2D.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PreferenceStore.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/state/FightTimeMgr.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/core/layers/PhysicsLayerTable.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/store/DataPackLoader.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 30.0;
constexpr int kMaxFrames = 200 * 30;  // past the level's 180 s limit
constexpr int kCapPerSide = 110;      // with the enemy's own waves, the armies hold each other for 180 s
constexpr int kPeakUnits = 200;       // frames with at least this many live units count as the peak
const char* const kCodes[] = {"E1", "E2", "E3", "J1", "J2"};

void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Log::SetConsole(std::getenv("SK_BENCH_LOG") != nullptr);
    const auto root = std::filesystem::temp_directory_path() / "skirmish-bench-battle";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    engine::DataFolder::SetRoot(root / "data");
    if (!engine::Prefs::Open((root / "prefs.db").string())) throw std::runtime_error("no preference store");
}

std::unique_ptr<engine::World> StartBattle() {
    auto world = std::make_unique<engine::World>();
    // Both are the World's.
    const std::string content = engine::Resources::FoundContentDir();
    GameConfigManager::AssetPath(content + "/settings/GameConfig.json");
    engine::Resources::SetContentDir(content);
    if (!DataPackLoader::LoadBuiltPackage(std::string(SK_DATAPACK_DIR) + "/ConfigFile.zip"))
        throw std::runtime_error("the package did not load");
    PhysicsLayerTable layers = PhysicsLayerTable::Load(content + "/" + PhysicsLayerTable::kSettingsPath);
    engine::Physics2D::Configure(layers.settings());
    PhysicsLayerTable::Install(std::move(layers));
    engine::Random::InitState(7);
    LocalUserProfile::inst()->ChooseGame(GameMode::Normal, "1");
    {
        engine::World::CreationScope scope;
        if (!engine::Resources::LoadSceneFile(LocalUserProfile::inst()->BattleScene))
            throw std::runtime_error("the battle scene did not load");
    }
    world->Frame(kFrame);  // the towers come at the end of the first frame
    return world;
}

// One soldier for a side below its cap, the kinds in turn.
void Feed(BaseTeam& team, bool ifA, int& turn) {
    if (BattlefieldUnitsMgr::inst()->GetAliveUnitCount(ifA) >= kCapPerSide) return;
    const std::string code = kCodes[turn++ % std::size(kCodes)];
    team.AddMember(code, nullptr, "Menu", 1, team.GetDefaultInitPosition(code), {});
}

void BM_NormalBattle(benchmark::State& state) {
    Prepare();
    double battleSeconds = 0, gameSeconds = 0, peakMs = 0, worstMs = 0;
    int peakUnits = 0, peakFrames = 0, frames = 0;
    bool judged = false;
    int result = -1;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<engine::World> world = StartBattle();
        TeamA& a = *TeamA::Inst();
        TeamB& b = *TeamB::Inst();
        int turnA = 0, turnB = 2;
        Clock::duration peak{}, total{};
        peakFrames = 0;
        state.ResumeTiming();
        for (frames = 0; frames < kMaxFrames && !a.isGameOver; ++frames) {
            Feed(a, true, turnA);
            Feed(b, false, turnB);
            const Clock::time_point t0 = Clock::now();
            world->Frame(kFrame);
            const Clock::duration d = Clock::now() - t0;
            total += d;
            const int live = BattlefieldUnitsMgr::inst()->GetAliveUnitCount(true) +
                             BattlefieldUnitsMgr::inst()->GetAliveUnitCount(false);
            peakUnits = std::max(peakUnits, live);
            if (live >= kPeakUnits) {
                peak += d;
                ++peakFrames;
                worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(d).count());
            }
        }
        state.PauseTiming();
        battleSeconds = std::chrono::duration<double>(total).count();
        gameSeconds = FightTimeMgr::Inst()->TotalFightTime();
        judged = FightStatusDataMgr::inst()->IsFinished();
        result = static_cast<int>(FightStatusDataMgr::inst()->BattleResult());
        peakMs = peakFrames ? std::chrono::duration<double, std::milli>(peak).count() / peakFrames : 0;
        world.reset();
        state.ResumeTiming();
    }
    if (!judged) state.SkipWithError("the battle did not end judged");
    state.counters["result"] = result;  // 0 won, 1 lost, 2 drawn
    state.counters["battle_s"] = battleSeconds;
    state.counters["game_s"] = gameSeconds;
    state.counters["frames"] = frames;
    state.counters["peak_units"] = peakUnits;
    state.counters["peak_frames"] = peakFrames;
    state.counters["peak_ms_per_frame"] = peakMs;
    state.counters["worst_peak_frame_ms"] = worstMs;
}
BENCHMARK(BM_NormalBattle)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
