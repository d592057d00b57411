#include <iostream>

#include "engine/app/App.h"
#include "engine/resources/ContentCheck.h"
#include "game/core/layers/PhysicsLayerTable.h"
#include "game/data/settings/GameConfigManager.h"

int main(int argc, char** argv) {
    engine::AppSetup setup;
    setup.start = [](engine::World&, const engine::AppOptions& o) {
        GameConfigManager::AssetPath(o.contentDir + "/settings/GameConfig.json");
        PhysicsLayerTable::Install(
            PhysicsLayerTable::Load(o.contentDir + "/" + PhysicsLayerTable::kSettingsPath));
    };
    // Runs here, where every component of the game has registered itself.
    setup.checkContent = [](const engine::AppOptions& o) {
        return engine::CheckContent(o.contentDir, std::cout);
    };
    return engine::RunApp(argc, argv, setup);
}
