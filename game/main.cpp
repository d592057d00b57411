#include <iostream>
#include <utility>

#include "engine/app/App.h"
#include "engine/physics/Physics2D.h"
#include "engine/resources/ContentCheck.h"
#include "engine/script/LuaHost.h"
#include "game/battle/field/teams/BattleScript.h"
#include "game/core/layers/PhysicsLayerTable.h"
#include "game/data/seams/PageController.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/store/DataPackLoader.h"
#include "game/data/texts/LanguageManager.h"
#include "game/online/client/Client.h"

int main(int argc, char** argv) {
    engine::AppSetup setup;
    setup.start = [](engine::World&, const engine::AppOptions& o) {
        GameConfigManager::AssetPath(o.contentDir + "/settings/GameConfig.json");
        PhysicsLayerTable layers =
            PhysicsLayerTable::Load(o.contentDir + "/" + PhysicsLayerTable::kSettingsPath);
        engine::Physics2D::Configure(layers.settings());
        PhysicsLayerTable::Install(std::move(layers));
        // Requests made by the records go to the server client; widget texts come from the languages.
        Client::Install();
        WidgetUtils::localizer = [](const std::string& key) { return LanguageManager::Text(key); };
        // Test scripts run a battle without the menu pages.
        BattleScript::Register(engine::LuaHost::Instance());
        // Until the start-up scene fetches the package from the server, a run loads the one it is
        // given, or the one this build made.
        DataPackLoader::LoadRunPackage(o.datapack, SK_BUILT_DATAPACK);
    };
    // Runs here, where every component of the game has registered itself.
    setup.checkContent = [](const engine::AppOptions& o) {
        return engine::CheckContent(o.contentDir, std::cout);
    };
    return engine::RunApp(argc, argv, setup);
}
