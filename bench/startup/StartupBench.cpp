// Process start to the main page ready, in the real binary: the main-menu scene opened directly,
// so none of the waits the start-up scenes prescribe (bar steps, sign-in, the loader's 4 s) is in
// it. Three runs tell the parts apart: an empty scene for one frame (process, engine, data
// package, the in-process server), the main menu headless (its scene, templates and page set-up;
// nothing drawn), and the main menu drawn offscreen by the software renderer (the first frame
// rasterises the skin's, the logo's and the backdrop's SVGs and lays out the fonts' glyphs).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the game to the main page in a fresh user folder; false when it did not exit with 0.
enum Run { EmptyScene, MainMenu, MainMenuDrawn };

bool RunGame(Run run) {
    const fs::path user = fs::temp_directory_path() / ("sk-bench-startup-" + std::to_string(::getpid()));
    fs::remove_all(user);
    const std::string shot = (user / "menu.png").string();
    std::vector<std::string> args{SK_SKIRMISH, "--headless", "--user-dir", user.string()};
    if (run == EmptyScene)
        args.insert(args.end(), {"--scene", "Empty", "--frames", "1"});
    else
        args.insert(args.end(), {"--scene", "Level2", "--script", SK_READY_SCRIPT});
    if (run == MainMenuDrawn) args.insert(args.end(), {"--screenshot", shot});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    const bool spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned) waitpid(pid, &status, 0);
    fs::remove_all(user);
    return spawned && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ProcessToMainPage(benchmark::State& state) {
    const Run run = static_cast<Run>(state.range(0));
    for (auto _ : state)
        if (!RunGame(run)) state.SkipWithError("the game did not get there");
    const char* labels[] = {"empty scene, one frame", "main page, headless", "main page, drawn offscreen"};
    state.SetLabel(labels[run]);
}
BENCHMARK(BM_ProcessToMainPage)
    ->Arg(EmptyScene)
    ->Arg(MainMenu)
    ->Arg(MainMenuDrawn)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
