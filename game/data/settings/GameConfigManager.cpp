/*
 * Loads the settings asset when it is first asked for and keeps it in the singleton component.
 * Config reads the file through LoadAsset, caches a good result and passes the production
 * endpoints to PlatformConfig before returning. A failed load caches nothing, so the next call
 * reads the file again. The asset path must therefore be set before the first successful load.
 */
#include "game/data/settings/GameConfigManager.h"

#include <fstream>
#include <iterator>

#include "engine/scene/PerWorld.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/core/base/MyDebug.h"

SK_REGISTER(GameConfigManager) {}

namespace {

std::string& Path() {
    static engine::PerWorld<std::string> path{[] { return std::string("content/settings/GameConfig.json"); }};
    return *path;
}

// Null when the file is missing (nothing logged: the caller just tries again later) or is not a
// settings asset (logged once per path; the message never carries the file's text, which holds keys).
std::shared_ptr<const GameConfig> LoadAsset(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    static engine::PerWorld<std::string> reported;
    std::string& reportedPath = *reported;
    auto refuse = [&](const std::string& why) -> std::shared_ptr<const GameConfig> {
        // Since failed loads are repeated at each call, remembering the refused path keeps the
        // same error from filling the log.
        if (reportedPath != path) {
            reportedPath = path;
            MyDebug::Debug::LogError("The game settings " + path + " cannot be used: " + why);
        }
        return nullptr;
    };
    try {
        return std::make_shared<const GameConfig>(GameConfig::FromText(text));
    } catch (const std::invalid_argument& e) {
        return refuse(e.what());
    }
}

}  // namespace

const std::string& GameConfigManager::AssetPath() {
    return Path();
}
void GameConfigManager::AssetPath(std::string path) {
    Path() = std::move(path);
}

void GameConfigManager::Awake() {
    ComponentSingleton::Awake();
    // The cached settings are a member of this component, so they last only as long as its object
    // does.
    engine::World::DontDestroyOnLoad(gameObject());
}

std::shared_ptr<const GameConfig> GameConfigManager::Config() {
    GameConfigManager* self = inst();
    if (!self) return nullptr;
    // Once filled, the cache is not replaced, so a later change of AssetPath has no effect on it.
    if (!self->config) {
        self->config = LoadAsset(Path());
        if (self->config) {
            // Done before the settings are handed out, so whoever got them from here finds the
            // endpoints set when calling URL.
            PlatformConfig::productionEnvironmentURL(self->config->productionEnvironmentURL);
            PlatformConfig::productionChinaEnvironmentURL(self->config->productionChinaEnvironmentURL);
        }
    }
    return self->config;
}

bool GameConfigManager::IsChinaRegion() {
    auto config = Config();
    // Settings that load but lack a record for the current platform make CurrentConfig throw, and
    // that passes to the caller.
    return config && config->CurrentConfig().serverRegion == ServerRegion::China_Region;
}
