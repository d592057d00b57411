#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace engine {

class World;

struct AppOptions {
    bool headless = false;
    std::string userDir;
    std::string contentDir;
    std::string server;
    // A data package to load before the first scene, for runs without the server's update list.
    std::string datapack;
    std::string scene;
    std::string script;
    std::string screenshot;
    std::optional<uint32_t> seed;
    int64_t frames = -1;  // < 0: until quit (a screenshot run without a script takes one frame)
    bool checkContent = false;
    bool verbose = false;  // backtraces on the console too (--verbose or SKIRMISH_BACKTRACE=1)
};

// Files named on the command line are read only when they are regular files of at most these sizes.
inline constexpr std::size_t kMaxScriptBytes = std::size_t{4} << 20;
inline constexpr std::size_t kMaxDatapackBytes = std::size_t{256} << 20;

// Parses the command line; throws std::invalid_argument with a message for the user on bad input.
// Returns nullopt for --help/--version after printing them.
std::optional<AppOptions> ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();

// What the game plugs into the app.
struct AppSetup {
    // Called once with the world before the first frame (register scenes, persistent services).
    std::function<void(World&, const AppOptions&)> start;
    // --check-content: returns the process exit code.
    std::function<int(const AppOptions&)> checkContent;
    // Scene loaded first when --scene is not given.
    std::string firstScene;
};

// Exit codes of RunApp.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;         // start-up, first scene, screenshot or test script failed
inline constexpr int kExitUsage = 2;          // bad command line, unreadable --script file
inline constexpr int kExitInterrupted = 130;  // SIGINT
inline constexpr int kExitTerminated = 143;   // SIGTERM

// Runs the frame loop with the windowed (SDL2) or headless driver until quit, --frames or the end
// of the --script.
int RunApp(int argc, char** argv, const AppSetup& setup = {});

// The renderer of the current frame's target; null in headless runs without --screenshot and
// outside a run.
SDL_Renderer* CurrentRenderer();
// Virtual size of the drawing target.
int ScreenWidth();
int ScreenHeight();
// The options of the run in progress (defaults outside a run).
const AppOptions& CurrentOptions();

}  // namespace engine
