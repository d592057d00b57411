#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "engine/app/App.h"
#include "engine/base/Log.h"
#include "engine/resources/ContentCheck.h"
#include "game/data/store/DataPackLoader.h"
#include "game/frontend/wiring/WorldWiring.h"

int main(int argc, char** argv) {
    engine::AppSetup setup;
    setup.start = [](engine::World&, const engine::AppOptions& o) {
        WorldWiring::Install(o.contentDir);
        // Until the start-up scene fetches the package from the server, a run loads the one it is
        // given, or the one this build made.
        const bool given = !o.datapack.empty();
        const std::filesystem::path package = given ? o.datapack : SK_BUILT_DATAPACK;
        std::error_code ec;
        if (given) {
            if (!DataPackLoader::LoadBuiltPackage(package))
                throw std::runtime_error("the data package " + package.string() + " did not load");
        } else if (std::filesystem::is_regular_file(package, ec)) {
            // The build's own package is a convenience: without it the run goes on with empty tables.
            try {
                if (!DataPackLoader::LoadBuiltPackage(package))
                    engine::Log::Error("the data package " + package.string() + " did not load");
            } catch (const std::exception& e) {
                engine::Log::Error(e.what());
            }
        }
    };
    // Runs here, where every component of the game has registered itself.
    setup.checkContent = [](const engine::AppOptions& o) {
        return engine::CheckContent(o.contentDir, std::cout);
    };
    return engine::RunApp(argc, argv, setup);
}
