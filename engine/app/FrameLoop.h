#pragma once
#include <csignal>

#include "engine/app/App.h"

namespace engine {

class TestScript;
class Video;

// SIGINT and SIGTERM while it lives: the handler only notes the signal, the frame loop ends the
// run cleanly at the next frame. The previous handlers come back when it goes.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal received (0 when none).
    static int Received() { return received_; }

private:
    static void OnSignal(int signal);

    struct sigaction oldInt_ {
    }, oldTerm_{};
    static inline volatile std::sig_atomic_t received_ = 0;
};

// The frames of a run: the driver's clock (virtual 1/30 s headless and in screenshot runs, paced
// wall clock in other windowed runs), window events, drawing, the test script's steps and the
// reasons to stop.
class FrameLoop {
public:
    FrameLoop(World& world, const AppOptions& options, Video& video, TestScript* script);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Runs until the world quits, --frames are done, the script ends (unless --frames is given)
    // or fails, or a stop signal comes; then quits the world. Returns the exit code.
    int Run();

private:
    World& world_;
    const AppOptions& options_;
    Video& video_;
    TestScript* script_;
};

}  // namespace engine
