#include "engine/app/FrameLoop.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/app/TestScript.h"
#include "engine/app/Video.h"
#include "engine/base/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"

namespace engine {
namespace {

constexpr double kFrameSeconds = 1.0 / 30.0;

}  // namespace

StopSignals::StopSignals() {
    received_ = 0;
    struct sigaction sa {};
    sa.sa_handler = &StopSignals::OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &oldInt_);
    sigaction(SIGTERM, &sa, &oldTerm_);
    // A script that never returns is stopped as well.
    LuaHost::SetStopFlag(&received_);
}

StopSignals::~StopSignals() {
    LuaHost::SetStopFlag(nullptr);
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
    received_ = 0;
}

void StopSignals::OnSignal(int signal) {
    received_ = signal;
}

FrameLoop::FrameLoop(World& world, const AppOptions& options, Video& video, TestScript* script)
    : world_(world), options_(options), video_(video), script_(script) {
    // The world's cameras draw into the video's device in the frame's Render phase.
    RenderSystem::Get().SetDevice(&video_.device());
}

FrameLoop::~FrameLoop() {
    if (RenderSystem* r = RenderSystem::TryGet()) r->SetDevice(nullptr);
}

int FrameLoop::Run() {
    if (options_.headless && options_.frames < 0 && !script_)
        std::fprintf(stderr,
                     "skirmish: running headless until the game quits (--frames N stops after N frames; "
                     "Ctrl+C or SIGTERM ends it cleanly)\n");
    int code = kExitOk;
    auto stopped = [&code] {
        const int signal = StopSignals::Received();
        if (!signal) return false;
        std::fprintf(stderr, "skirmish: stopped by %s\n", signal == SIGINT ? "SIGINT" : "SIGTERM");
        code = 128 + signal;
        return true;
    };
    auto last = std::chrono::steady_clock::now();
    for (int64_t frame = 0; options_.frames < 0 || frame < options_.frames; ++frame) {
        if (video_.PollQuitRequest()) world_.Quit();
        if (stopped()) break;
        if (world_.quitRequested()) break;
        // Screenshot runs keep the virtual clock in a window too: the picture of frame N is the same
        // every run, and the same as the offscreen one.
        double delta = kFrameSeconds;
        if (video_.windowed() && options_.screenshot.empty()) {
            auto now = std::chrono::steady_clock::now();
            delta = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        // A test script may have asked for pictures: the video then draws into another device.
        if (RenderSystem::Get().device() != &video_.device()) RenderSystem::Get().SetDevice(&video_.device());
        world_.Frame(delta);
        video_.Present();
        if (script_) {
            script_->Step();
            if (stopped()) break;  // a script stopped in its step is not its failure
            if (script_->state() == TestScript::State::Failed) {
                code = kExitFailed;
                break;
            }
            // Without --frames the script's end is the run's end; with it, the run keeps its length.
            if (script_->state() == TestScript::State::Done && options_.frames < 0) break;
        }
        if (video_.windowed()) {
            auto spent = std::chrono::steady_clock::now() - last;
            auto budget = std::chrono::duration<double>(kFrameSeconds);
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
    if (!world_.quitRequested()) world_.Quit();
    return code;
}

}  // namespace engine
