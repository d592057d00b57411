#include "engine/app/App.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "engine/audio/AudioDevice.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/net/Http.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PreferenceStore.h"

namespace engine {
namespace {
SDL_Renderer* g_renderer = nullptr;
int g_width = 1280, g_height = 720;
AppOptions g_options;
constexpr double kFrameSeconds = 1.0 / 30.0;

int64_t ParseInt(const std::string& flag, const std::string& v, int64_t lo, int64_t hi) {
    try {
        size_t used = 0;
        long long n = std::stoll(v, &used);
        if (used != v.size() || n < lo || n > hi) throw std::out_of_range(v);
        return n;
    } catch (const std::exception&) {
        throw std::invalid_argument(flag + " expects a whole number from " + std::to_string(lo) + " to " +
                                    std::to_string(hi) + ", got '" + v + "'");
    }
}

std::string DefaultUserDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/skirmish";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/skirmish";
    return ".skirmish";
}

// A frame for screenshots before the game draws anything of its own.
void DrawTestPattern(SDL_Renderer* r, int w, int h) {
    SDL_SetRenderDrawColor(r, 32, 40, 56, 255);
    SDL_RenderClear(r);
    const SDL_Color bars[] = {
        {200, 60, 60, 255}, {60, 180, 80, 255}, {60, 90, 200, 255}, {220, 200, 60, 255}};
    for (int i = 0; i < 4; ++i) {
        SDL_Rect rect{w / 8 + i * w / 5, h / 3, w / 6, h / 3};
        SDL_SetRenderDrawColor(r, bars[i].r, bars[i].g, bars[i].b, 255);
        SDL_RenderFillRect(r, &rect);
    }
}

bool SaveScreenshot(SDL_Renderer* r, int w, int h, const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0 &&
              IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}
}  // namespace

std::string Usage() {
    return "usage: skirmish [options]\n"
           "  --headless          run without a window, on a virtual clock (1/30 s per frame)\n"
           "  --user-dir DIR      user data folder (default ~/.local/share/skirmish)\n"
           "  --content DIR       content folder (default content/)\n"
           "  --server URL        game server address\n"
           "  --seed N            random seed\n"
           "  --frames N          stop after N frames\n"
           "  --scene NAME        first scene to load\n"
           "  --script FILE       run a test script (synthetic input and checks)\n"
           "  --screenshot FILE   write a PNG of the last frame (with --frames) and exit\n"
           "  --check-content     check every template and scene, then exit\n"
           "  --help, --version\n";
}

std::optional<AppOptions> ParseCommandLine(const std::vector<std::string>& args) {
    AppOptions o;
    auto value = [&](size_t& i) -> const std::string& {
        if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a value");
        return args[++i];
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << Usage();
            return std::nullopt;
        } else if (a == "--version") {
            std::cout << "skirmish " << SK_VERSION << "\n";
            return std::nullopt;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--check-content") {
            o.checkContent = true;
        } else if (a == "--user-dir") {
            o.userDir = value(i);
        } else if (a == "--content") {
            o.contentDir = value(i);
        } else if (a == "--server") {
            o.server = value(i);
        } else if (a == "--scene") {
            o.scene = value(i);
        } else if (a == "--script") {
            o.script = value(i);
        } else if (a == "--screenshot") {
            o.screenshot = value(i);
        } else if (a == "--seed") {
            o.seed = static_cast<uint32_t>(ParseInt(a, value(i), 0, 4294967295LL));
        } else if (a == "--frames") {
            o.frames = ParseInt(a, value(i), 0, INT64_MAX);
        } else {
            throw std::invalid_argument("unknown option '" + a + "' (see --help)");
        }
    }
    if (o.userDir.empty()) o.userDir = DefaultUserDir();
    if (o.contentDir.empty()) {
        // Run from anywhere in a checkout: the content folder of the source tree is the fallback.
        std::error_code ec;
        o.contentDir = std::filesystem::is_directory("content", ec) ? "content" : SK_SOURCE_DIR "/content";
    }
    return o;
}

SDL_Renderer* CurrentRenderer() {
    return g_renderer;
}
int ScreenWidth() {
    return g_width;
}
int ScreenHeight() {
    return g_height;
}
const AppOptions& CurrentOptions() {
    return g_options;
}

int RunApp(int argc, char** argv, const AppSetup& setup) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<AppOptions> parsed;
    try {
        parsed = ParseCommandLine(args);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "skirmish: %s\n", e.what());
        return 2;
    }
    if (!parsed) return 0;
    g_options = *parsed;
    const AppOptions& opt = g_options;

    if (opt.checkContent) return setup.checkContent ? setup.checkContent(opt) : 0;

    std::error_code ec;
    std::filesystem::create_directories(opt.userDir, ec);
    if (ec) {
        std::fprintf(stderr, "skirmish: cannot create the user folder %s: %s\n", opt.userDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    Log::SetFile(opt.userDir + "/skirmish.log");
    DataFolder::SetRoot(opt.userDir);
    Prefs::Open(opt.userDir + "/prefs.db");  // a bad database is set aside and replaced (logged)
    Random::InitState(opt.seed.value_or(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())));

    const bool windowed = !opt.headless;
    const bool offscreen = !opt.screenshot.empty();
    SDL_Window* window = nullptr;
    SDL_Surface* target = nullptr;
    if (windowed || offscreen) {
        // A screenshot run needs no display: it draws into a surface.
        if (SDL_Init(windowed && !offscreen ? SDL_INIT_VIDEO : 0) != 0) {
            std::fprintf(stderr, "skirmish: SDL could not start: %s\n", SDL_GetError());
            return 1;
        }
        if (windowed && !offscreen) {
            window = SDL_CreateWindow("skirmish", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, g_width,
                                      g_height, SDL_WINDOW_RESIZABLE);
            if (!window) {
                std::fprintf(stderr, "skirmish: no window: %s (use --headless without a display)\n",
                             SDL_GetError());
                SDL_Quit();
                return 1;
            }
            g_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
            if (!g_renderer) g_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        } else {
            target = SDL_CreateRGBSurfaceWithFormat(0, g_width, g_height, 32, SDL_PIXELFORMAT_RGBA32);
            g_renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
        }
        if (!g_renderer) {
            std::fprintf(stderr, "skirmish: no renderer: %s\n", SDL_GetError());
            return 1;
        }
    }

    int code = 0;
    {
        World world;
        Resources::Install(world, opt.contentDir);  // resources by path and scene files from --content
        // Screenshot and headless runs keep sound timing on the null device.
        AudioDevice::Open({.headless = opt.headless || offscreen});
        AudioDevice::AttachTo(world);
        world.AddHook(FramePhase::Network, [] { Http::Poll(); });
        world.AddHook(FramePhase::AfterFrame, [] {
            if (LuaHost::Exists()) LuaHost::Instance().Tick();
        });
        if (g_renderer)
            world.AddHook(FramePhase::Render, [] { DrawTestPattern(g_renderer, g_width, g_height); });
        if (setup.start) {
            // The game's own start-up: a failure there ends the run with a message, not a crash.
            try {
                setup.start(world, opt);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "skirmish: could not start: %s\n", e.what());
                Log::Error(std::string("could not start: ") + e.what());
                code = 1;
            }
        }
        std::string first = !opt.scene.empty() ? opt.scene : setup.firstScene;
        if (code == 0 && !first.empty() && !world.LoadScene(first)) {
            std::fprintf(stderr, "skirmish: no scene named '%s'\n", first.c_str());
            code = 1;
        }

        auto last = std::chrono::steady_clock::now();
        for (int64_t frame = 0; code == 0 && (opt.frames < 0 || frame < opt.frames); ++frame) {
            double delta = kFrameSeconds;
            if (window) {
                SDL_Event ev;
                while (SDL_PollEvent(&ev))
                    if (ev.type == SDL_QUIT) world.Quit();
                auto now = std::chrono::steady_clock::now();
                delta = std::chrono::duration<double>(now - last).count();
                last = now;
            }
            if (world.quitRequested()) break;
            world.Frame(delta);
            if (window) {
                SDL_RenderPresent(g_renderer);
                auto spent = std::chrono::steady_clock::now() - last;
                auto budget = std::chrono::duration<double>(kFrameSeconds);
                if (spent < budget) std::this_thread::sleep_for(budget - spent);
            }
        }
        if (!world.quitRequested()) world.Quit();
        Prefs::Save();
        if (offscreen && code == 0) {
            if (!SaveScreenshot(g_renderer, g_width, g_height, opt.screenshot)) {
                std::fprintf(stderr, "skirmish: could not write %s: %s\n", opt.screenshot.c_str(),
                             SDL_GetError());
                code = 1;
            }
        }
        Http::Shutdown();
    }
    AudioDevice::Close();
    if (g_renderer) SDL_DestroyRenderer(g_renderer);
    g_renderer = nullptr;
    if (target) SDL_FreeSurface(target);
    if (window) SDL_DestroyWindow(window);
    if (windowed || offscreen) SDL_Quit();
    Log::SetFile("");
    return code;
}

}  // namespace engine
