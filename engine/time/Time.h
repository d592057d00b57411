#pragma once
#include <cstdint>

namespace engine {

struct TimeState {
    double gameTime = 0, gameDelta = 0, realTime = 0, realDelta = 0, fixedTime = 0;
    int64_t frame = 0;
    float timeScale = 1;
    bool inFixedStep = false;
    bool opening = false;  // a frame has begun but its clocks have not moved yet
};

// The engine clocks. Kept in double: at the pause time scale (0.00001) a float accumulator would
// stop advancing altogether.
class Time {
public:
    static constexpr double kMaxRealDelta = 1.0 / 3.0;
    static constexpr double kFixedDelta = 0.02;

    // Game time: scaled, stands practically still while paused.
    static float time() { return static_cast<float>(s_.gameTime); }
    static double timeAsDouble() { return s_.gameTime; }
    // Inside a fixed step this is the fixed delta, as game code expects.
    static float deltaTime() { return static_cast<float>(s_.inFixedStep ? kFixedDelta : s_.gameDelta); }
    static double deltaTimeAsDouble() { return s_.inFixedStep ? kFixedDelta : s_.gameDelta; }
    static float unscaledDeltaTime() { return static_cast<float>(s_.realDelta); }
    static float realtimeSinceStartup() { return static_cast<float>(s_.realTime); }
    static double realtimeAsDouble() { return s_.realTime; }
    static float fixedDeltaTime() { return static_cast<float>(kFixedDelta); }
    static double fixedTime() { return s_.fixedTime; }
    static int64_t frameCount() { return s_.frame; }
    // The frame now running. Ahead of frameCount() during the scene switch that opens a frame, so
    // waits begun there count as begun in the new frame.
    static int64_t frameInProgress() { return s_.frame + (s_.opening ? 1 : 0); }
    static float timeScale() { return s_.timeScale; }
    static void timeScale(float scale) { s_.timeScale = scale >= 0 ? scale : 0; }  // also NaN to 0
    static bool inFixedStep() { return s_.inFixedStep; }

    // Frame loop only. OpenFrame marks the start of a frame before its clocks advance.
    static void OpenFrame() { s_.opening = true; }
    static void BeginFrame(double realDelta);
    // True while another fixed step fits into the game time; advances the fixed clock.
    static bool NextFixedStep();
    static void SetInFixedStep(bool on) { s_.inFixedStep = on; }
    static void Reset();

private:
    static inline TimeState s_{};
};

// Tolerance for comparisons against accumulated clocks (1/30 s steps do not sum exactly).
inline constexpr double kTimeEpsilon = 1e-9;

// A delay given as a float means the decimal it was written as: 0.2f is a little above 0.2 and
// would otherwise come due one frame late at 30 frames a second.
double DecimalSeconds(float seconds);

}  // namespace engine
