/*
 * Moves the engine's time scale between the paused and the running value, with the broadcast sent
 * before the scale changes. A repeated call sets the scale again but sends nothing.
 */
#include "game/core/time/TimeEx.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/time/Time.h"
#include "game/core/events/Messenger.h"

bool TimeEx::Approximately(float a, float b) {
    // The floor keeps the tolerance above zero when both values are 0, since the strict comparison
    // below would otherwise call them different.
    const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                     8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

bool TimeEx::IsPaused() {
    return Approximately(engine::Time::timeScale(), PAUSE_SCALE);
}

void TimeEx::PauseTime() {
    if (!Approximately(engine::Time::timeScale(), PAUSE_SCALE))
        Messenger<bool>::Broadcast(CoreEvents::ManualPauseGame, true);
    engine::Time::timeScale(PAUSE_SCALE);
}

void TimeEx::ResumeTime() {
    if (!Approximately(engine::Time::timeScale(), RESUME_SCALE))
        Messenger<bool>::Broadcast(CoreEvents::ManualPauseGame, false);
    engine::Time::timeScale(RESUME_SCALE);
}
