// Loading the built sample data package the way the game does (cache check, DES when the settings
// ask for it, unzip, every manager's reload), against parsing the same JSON tables with nlohmann alone.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/store/ConfigFileAssetManager.h"
#include "game/data/store/DataPackLoader.h"

namespace {

const std::filesystem::path kPackage = std::string(SK_DATAPACK_DIR) + "/ConfigFile.zip";

// A data folder of its own.
void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Log::SetConsole(false);
    const auto root = std::filesystem::temp_directory_path() / "skirmish-bench-tables";
    std::filesystem::remove_all(root);
    engine::DataFolder::SetRoot(root);
}

// The checkout's settings (which say whether the package is enciphered), for a World just made.
void UseCheckoutSettings() {
    GameConfigManager::AssetPath(engine::Resources::FoundContentDir() + "/settings/GameConfig.json");
}

void WholePackage(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        engine::World world;  // a fresh run: the first package reloads every manager
        UseCheckoutSettings();
        if (!DataPackLoader::LoadBuiltPackage(kPackage)) throw std::runtime_error("the package did not load");
    }
}
BENCHMARK(WholePackage)->Unit(benchmark::kMillisecond);

void SameTablesByNlohmann(benchmark::State& state) {
    Prepare();
    std::vector<std::string> tables;
    {
        engine::World world;
        UseCheckoutSettings();
        if (!DataPackLoader::LoadBuiltPackage(kPackage)) throw std::runtime_error("the package did not load");
        for (const auto& [name, bytes] : ConfigFileAssetManager::inst()->ConfigFileData()) {
            std::string text(bytes->begin(), bytes->end());
            if (nlohmann::ordered_json::accept(text)) tables.push_back(std::move(text));
        }
    }
    for (auto _ : state)
        for (const auto& text : tables) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
    state.counters["tables"] = static_cast<double>(tables.size());
}
BENCHMARK(SameTablesByNlohmann)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
