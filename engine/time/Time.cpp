#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(double realDelta) {
    realDelta = std::clamp(realDelta, 0.0, kMaxRealDelta);
    s_.realDelta = realDelta;
    s_.realTime += realDelta;
    s_.gameDelta = realDelta * s_.timeScale;
    s_.gameTime += s_.gameDelta;
    s_.frame += 1;
}

bool Time::NextFixedStep() {
    if (s_.fixedTime + kFixedDelta > s_.gameTime + kTimeEpsilon) return false;
    s_.fixedTime += kFixedDelta;
    return true;
}

void Time::Reset() { s_ = TimeState{}; }

}  // namespace engine
