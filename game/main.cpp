#include <iostream>
#include <utility>

#include "engine/app/App.h"
#include "engine/resources/ContentCheck.h"
#include "game/data/store/DataPackLoader.h"
#include "game/frontend/wiring/WorldWiring.h"

int main(int argc, char** argv) {
    engine::AppSetup setup;
    setup.start = [](engine::World&, const engine::AppOptions& o) {
        WorldWiring::Install(o.contentDir);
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
