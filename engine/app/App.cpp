#include "engine/app/App.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "engine/app/FrameLoop.h"
#include "engine/app/RunExit.h"
#include "engine/app/RunOptions.h"
#include "engine/app/TestScript.h"
#include "engine/app/UserFolder.h"
#include "engine/app/Video.h"
#include "engine/audio/AudioDevice.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/Input.h"
#include "engine/net/Http.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"

namespace engine {
namespace {

// The sound output of a run; screenshot and headless runs keep sound timing on the null device.
class AudioOutput {
public:
    explicit AudioOutput(const AppOptions& o) {
        AudioDevice::Open({.headless = o.headless || !o.screenshot.empty()});
    }
    ~AudioOutput() { AudioDevice::Close(); }
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;
};

// Requests still running when the world goes are cancelled first.
struct HttpSession {
    HttpSession() = default;
    ~HttpSession() { Http::Shutdown(); }
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;
};

std::string ProblemList(const std::vector<ContentProblem>& problems) {
    std::string out;
    for (const ContentProblem& p : problems) out += "\n  " + p.Text();
    return out;
}

// The world of a run with the engine's services on its frame, the game's start-up and the first
// scene asked for. A scene file that cannot be built ends the run here, before any frame.
class GameWorld {
public:
    GameWorld(const AppOptions& o, const AppSetup& setup) {
        Resources::Install(world_, o.contentDir);  // resources by path and scene files from --content
        AudioDevice::AttachTo(world_);
        Input::SetScreenSize({static_cast<float>(Video::kWidth), static_cast<float>(Video::kHeight)});
        world_.AddHook(FramePhase::Network, [] { Http::Poll(); });
        world_.AddHook(FramePhase::AfterFrame, [] {
            if (LuaHost::Exists()) LuaHost::Instance().Tick();
        });
        if (setup.start) {
            // The game's own start-up: a failure there ends the run with a message, not a crash.
            try {
                setup.start(world_, o);
            } catch (const std::exception& e) {
                throw RunExit(kExitFailed, std::string("could not start: ") + e.what());
            }
        }
        const std::string first = !o.scene.empty() ? o.scene : setup.firstScene;
        if (!first.empty()) LoadFirstScene(first);
    }

    World& world() { return world_; }

private:
    void LoadFirstScene(const std::string& name) {
        if (!world_.HasScene(name)) {
            if (!Resources::IsValidPath(name))
                throw RunExit(kExitFailed, "the scene name '" + name + "' leaves the scenes folder " +
                                               Resources::ContentDir() + "/scenes");
            std::vector<ContentProblem> problems;
            if (!Resources::CheckSceneFile(name, problems))
                throw RunExit(kExitFailed, "no scene named '" + name + "' (none registered, no file " +
                                               Resources::SceneFile(name) + ")");
            if (!problems.empty())
                throw RunExit(kExitFailed, "scene '" + name + "' cannot be built:" + ProblemList(problems));
        }
        world_.LoadScene(name);
    }

    // Declared in this order so requests are cancelled before the world goes.
    World world_;
    HttpSession http_;
};

void SeedRandom(const std::optional<uint32_t>& seed) {
    Random::InitState(
        seed.value_or(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
}

// A run's outcome for the user, said once on the console in the app's own words, and in the log.
int Report(const RunExit& e) {
    if (*e.what()) {
        std::fprintf(stderr, "skirmish: %s\n", e.what());
        if (CurrentOptions().verbose && !e.details().empty())
            std::fprintf(stderr, "%s\n", e.details().c_str());
        Log::Record(e.code() == kExitOk ? LogKind::Info : LogKind::Error, e.what(), e.details());
    }
    return e.code();
}

int RunGame(const RunOptions& options, const AppSetup& setup, UserFolder& user) {
    const AppOptions& o = options.get();
    SeedRandom(o.seed);
    Video video(o);
    AudioOutput audio(o);
    GameWorld game(o, setup);
    std::optional<TestScript> script;
    auto scriptFailed = [&] {
        if (script && script->state() == TestScript::State::Failed)
            throw RunExit(kExitFailed, "script failed: " + script->failure(), script->traceback());
    };
    // With --frames the run must reach its end: a step that never waits has the budget of a call.
    if (!o.script.empty())
        script.emplace(o.script, options.scriptText(),
                       o.frames >= 0 ? LuaHost::Instance().Limits().instructions : 0);
    scriptFailed();  // one that does not compile runs no frame
    FrameLoop loop(game.world(), o, video, script ? &*script : nullptr);
    const int code = loop.Run();
    user.SavePreferences();
    if (code != kExitInterrupted && code != kExitTerminated) scriptFailed();
    if (code == kExitOk && !o.screenshot.empty()) video.SaveScreenshot(o.screenshot);
    return code;
}

}  // namespace

SDL_Renderer* CurrentRenderer() {
    const Video* v = Video::Current();
    return v ? v->renderer() : nullptr;
}
int ScreenWidth() {
    return Video::kWidth;
}
int ScreenHeight() {
    return Video::kHeight;
}
const AppOptions& CurrentOptions() {
    static const AppOptions none;
    const AppOptions* o = RunOptions::Current();
    return o ? *o : none;
}

int RunApp(int argc, char** argv, const AppSetup& setup) {
    try {
        StopSignals signals;
        RunOptions options(argc, argv);
        if (options.get().checkContent)
            return setup.checkContent ? setup.checkContent(options.get()) : kExitOk;
        UserFolder user(options.get().userDir);
        try {
            return RunGame(options, setup, user);
        } catch (const RunExit& e) {
            return Report(e);  // while the log file is still open
        } catch (const std::exception& e) {
            return Report(RunExit(kExitFailed, std::string("stopped by an unexpected error: ") + e.what()));
        }
    } catch (const RunExit& e) {
        return Report(e);
    }
}

}  // namespace engine
