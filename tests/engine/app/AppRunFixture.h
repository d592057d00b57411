#pragma once
// Runs the app in process, as main() does, with a small scene and a probe on every frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace app_test {

namespace fs = std::filesystem;

// Counts its updates in steps a script can change through its fields.
class AppProbe : public engine::Behaviour {
    SK_COMPONENT(AppProbe, engine::Behaviour)
public:
    int updates = 0;
    int step = 1;
    void Update() override { updates += step; }
};

// Occurrences of `text` in `s`.
inline int Count(const std::string& s, const std::string& text) {
    int n = 0;
    for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + text.size())) ++n;
    return n;
}

class AppRun : public ::testing::Test {
protected:
    AppRun() : dir_(fs::temp_directory_path() / ("sk-app-" + std::to_string(::getpid()))) {
        Log::SetConsole(false);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
            if (const char* v = std::getenv(name)) savedEnv_.emplace_back(name, v);
        fs::create_directories(dir_);
    }
    ~AppRun() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        engine::Log::Reset();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
        for (auto& [name, value] : savedEnv_) setenv(name.c_str(), value.c_str(), 1);
    }

    using Log = engine::Log;

    struct Outcome {
        int code = 0;
        int64_t frames = 0;
        std::vector<float> draws;
        double gameTime = 0;
        std::string err;  // stderr of the run
    };

    // The fixture's setup: scene "test" (first unless firstScene says otherwise) holds "drawer",
    // which draws a random number every update and carries an AppProbe. `quitAt` quits the world
    // at the end of that frame; `atFrame` runs at the end of every frame with its number.
    Outcome Run(std::vector<std::string> args, int quitAt = -1, std::function<void(int64_t)> atFrame = {},
                std::optional<std::string> firstScene = {}) {
        Outcome out;
        engine::AppSetup setup;
        setup.firstScene = firstScene.value_or("test");
        setup.start = [&out, quitAt, atFrame](engine::World& w, const engine::AppOptions&) {
            w.AddHook(engine::FramePhase::AfterFrame, [&out, quitAt, atFrame] {
                ++out.frames;
                out.gameTime = engine::Time::timeAsDouble();
                if (atFrame) atFrame(out.frames);
                if (out.frames == quitAt) engine::World::Current().Quit();
            });
            w.RegisterScene("test", [&out](engine::World& world) {
                struct Drawer : engine::Behaviour {
                    std::vector<float>* draws;
                    explicit Drawer(std::vector<float>* d) : draws(d) {}
                    void Update() override { draws->push_back(engine::Random::Range(0.0f, 1.0f)); }
                };
                engine::SceneObject* o = world.CreateObject("drawer");
                o->AddComponent<Drawer>(&out.draws);
                o->AddComponent<AppProbe>();
            });
        };
        out.code = RunWith(setup, std::move(args), &out.err);
        return out;
    }

    // Runs with the fixture's user folder unless the arguments name one; stderr goes to `err`.
    int RunWith(const engine::AppSetup& setup, std::vector<std::string> args, std::string* err = nullptr) {
        args.insert(args.begin(), "skirmish");
        if (std::find(args.begin(), args.end(), "--user-dir") == args.end()) {
            args.push_back("--user-dir");
            args.push_back(dir_.string());
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        testing::internal::CaptureStderr();
        int code = engine::RunApp(static_cast<int>(argv.size()), argv.data(), setup);
        std::string text = testing::internal::GetCapturedStderr();
        if (err) *err = text;
        return code;
    }

    fs::path Write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
        return p;
    }

    fs::path dir_;
    std::vector<std::pair<std::string, std::string>> savedEnv_;
};

}  // namespace app_test
