#include <iostream>

#include "engine/app/App.h"
#include "engine/resources/ContentCheck.h"

int main(int argc, char** argv) {
    engine::AppSetup setup;
    // Runs here, where every component of the game has registered itself.
    setup.checkContent = [](const engine::AppOptions& o) { return engine::CheckContent(o.contentDir, std::cout); };
    return engine::RunApp(argc, argv, setup);
}
