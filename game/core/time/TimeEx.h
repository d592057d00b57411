#pragma once

// The pause switch of game time. Pausing keeps a tiny positive time scale, so game time still
// creeps on and nothing that divides by the frame time breaks.
class TimeEx {
public:
    static constexpr float PAUSE_SCALE = 0.00001f;
    static constexpr float RESUME_SCALE = 1.0f;

    // The time scale equals PAUSE_SCALE to within one part in a million (0 is not paused).
    static bool IsPaused();
    // Broadcasts "ManualPauseGame" (true) unless already paused, then sets PAUSE_SCALE.
    static void PauseTime();
    // Broadcasts "ManualPauseGame" (false) unless already running at 1, then sets RESUME_SCALE.
    static void ResumeTime();

    // Equality within one part in a million of the larger magnitude (and never closer than a few
    // of the smallest floats).
    static bool Approximately(float a, float b);
};
