#include "engine/time/Time.h"

#include <algorithm>
#include <charconv>

namespace engine {

void Time::BeginFrame(double realDelta) {
    // A clock that went backwards (or is broken) gives no time, never negative or NaN time.
    realDelta = realDelta > 0 ? std::min(realDelta, kMaxRealDelta) : 0.0;
    s_.realDelta = realDelta;
    s_.realTime += realDelta;
    s_.gameDelta = realDelta * s_.timeScale;
    s_.gameTime += s_.gameDelta;
    s_.frame += 1;
    s_.opening = false;
}

bool Time::NextFixedStep() {
    if (s_.fixedTime + kFixedDelta > s_.gameTime + kTimeEpsilon) return false;
    s_.fixedTime += kFixedDelta;
    return true;
}

void Time::Reset() {
    s_ = TimeState{};
}

double DecimalSeconds(float seconds) {
    // The shortest text that reads back as the same float, read as a double.
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, seconds);
    double d = seconds;
    if (written.ec == std::errc{}) std::from_chars(text, written.ptr, d);
    return d;
}

}  // namespace engine
