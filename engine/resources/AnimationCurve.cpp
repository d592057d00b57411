/*
 * Keeps keyframes ordered by time and computes the curve's value between them; the constructor and
 * AddKey both hold that order, which the binary search in Evaluate needs.
 */
#include "engine/resources/AnimationCurve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Stable, so keys with equal times keep the order given, as they would when added one by one.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::AddKey(Keyframe key) {
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (!(time > keys_.front().time)) return keys_.front().value;  // also NaN
    if (time >= keys_.back().time) return keys_.back().value;
    // First key strictly after `time`; the one before it starts the segment.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    // The two early returns leave a time at or after the first key and before the last, so `next`
    // is neither the first key nor the end.
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float dt = b.time - a.time;
    if (!(dt > 0.0f)) return b.value;
    const float u = (time - a.time) / dt;
    if (!a.outTangent && !b.inTangent) return a.value + (b.value - a.value) * u;
    // Slopes are per unit of time, hence the factor dt below. From (0, 0) to (2, 4) with
    // outTangent 0 and no inTangent, m1 is 2 and time 1 gives 2 - 0.5 = 1.5.
    const float slope = (b.value - a.value) / dt;
    const float m0 = a.outTangent.value_or(slope), m1 = b.inTangent.value_or(slope);
    const float u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * dt * m0 + (-2 * u3 + 3 * u2) * b.value +
           (u3 - u2) * dt * m1;
}

bool operator==(const Keyframe& a, const Keyframe& b) {
    return a.time == b.time && a.value == b.value && a.inTangent == b.inTangent &&
           a.outTangent == b.outTangent;
}

bool operator==(const AnimationCurve& a, const AnimationCurve& b) {
    return a.keys_ == b.keys_;
}

}  // namespace engine
