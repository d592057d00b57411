#include <iostream>
#include <utility>

#include "engine/app/App.h"
#include "engine/base/Log.h"
#include "engine/resources/ContentCheck.h"
#include "engine/script/LuaHost.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/store/DataPackLoader.h"
#include "game/frontend/wiring/WorldWiring.h"
#include "tools/server/lib/EmbeddedServer.h"

namespace {
skserver::EmbeddedServer embedded;
skserver::EmbeddedServer::Setup embeddedSetup;

// Test scripts take the in-process server down (its port then refuses) and bring it back, and seed
// its leaderboard with rivals.
void RegisterServerScript() {
    engine::LuaHost& host = engine::LuaHost::Instance();
    host.RegisterFunction("server.Down", [] { embedded.Stop(); });
    host.RegisterFunction("server.Up", [] {
        embedded.Stop();
        PlatformConfig::runServerURL(embedded.Start(embeddedSetup));
    });
    host.RegisterFunction("server.SeedLeaderboard", [](int count) { embedded.SeedLeaderboard(count); });
}

// --server names the game server; without it the run serves itself on a loopback port.
void ChooseServer(const engine::AppOptions& o) {
    if (!o.server.empty()) return PlatformConfig::runServerURL(o.server);
    auto config = GameConfigManager::Config();
    skserver::EmbeddedServer::Setup setup{o.userDir, o.contentDir, {}, {}, nullptr, nullptr};
    if (config) {
        setup.cipher = {config->encrypt, config->privateKey};
        setup.resultSignKey = config->resultSignKey;
    }
    setup.log = [](const std::string& line) { engine::Log::Info("game server: " + line); };
    setup.error = [](const std::string& line) { engine::Log::Error(line); };
    embeddedSetup = setup;
    PlatformConfig::runServerURL(embedded.Start(setup));
    RegisterServerScript();
}
}  // namespace

int main(int argc, char** argv) {
    engine::AppSetup setup;
    setup.start = [](engine::World&, const engine::AppOptions& o) {
        WorldWiring::Install(o.contentDir);
        ChooseServer(o);
        // Until the start-up scene fetches the package from the server, a run loads the one it is
        // given, or the one this build made.
        DataPackLoader::LoadRunPackage(o.datapack, SK_BUILT_DATAPACK);
    };
    setup.firstScene = "Level0";
    // Runs here, where every component of the game has registered itself.
    setup.checkContent = [](const engine::AppOptions& o) {
        return engine::CheckContent(o.contentDir, std::cout);
    };
    const int code = engine::RunApp(argc, argv, setup);
    embedded.Stop();
    return code;
}
