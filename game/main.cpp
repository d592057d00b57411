#include <deque>
#include <iostream>
#include <mutex>
#include <utility>

#include "engine/app/App.h"
#include "engine/base/Log.h"
#include "engine/resources/ContentCheck.h"
#include "engine/script/LuaHost.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/store/DataPackLoader.h"
#include "game/frontend/wiring/WorldWiring.h"
#include "game/online/userservice/UserManager.h"
#include "tools/server/lib/EmbeddedServer.h"

namespace {
skserver::EmbeddedServer embedded;
skserver::EmbeddedServer::Setup embeddedSetup;

// The embedded server's last log lines, for test scripts (it logs from its own threads).
struct ServerLog {
    std::mutex mutex;
    std::deque<std::string> lines;
    void Add(const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
        if (lines.size() > 200) lines.pop_front();
    }
    // The newest line that contains the text; empty when none does.
    std::string Last(const std::string& text) {
        std::lock_guard lock(mutex);
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->find(text) != std::string::npos) return *it;
        return {};
    }
};
ServerLog serverLog;

// The run's own server answers the account service too.
void UseEmbedded(const std::string& url) {
    PlatformConfig::runServerURL(url);
    *LeanCloud::UserManager::runUrl = embedded.AccountUrl();
}

// Test scripts take the in-process server down (its port then refuses) and bring it back, seed its
// leaderboard with rivals and read its log.
void RegisterServerScript() {
    engine::LuaHost& host = engine::LuaHost::Instance();
    host.RegisterFunction("server.Down", [] { embedded.Stop(); });
    host.RegisterFunction("server.Up", [] {
        embedded.Stop();
        UseEmbedded(embedded.Start(embeddedSetup));
    });
    host.RegisterFunction("server.SeedLeaderboard", [](int count) { embedded.SeedLeaderboard(count); });
    host.RegisterFunction("server.LogLine", [](const std::string& text) { return serverLog.Last(text); });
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
    setup.log = [](const std::string& line) {
        serverLog.Add(line);
        engine::Log::Info("game server: " + line);
    };
    setup.error = [](const std::string& line) { engine::Log::Error(line); };
    embeddedSetup = setup;
    UseEmbedded(embedded.Start(setup));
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
