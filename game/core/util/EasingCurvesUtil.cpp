/*
 * Evaluates one closed formula per curve over a progress value and scales the result to the
 * distance from start to end. Easing picks the formula by type; bounce and elastic go through the
 * helpers above it, the others are written inline. The in-out curves other than sine and bounce
 * double the progress first, run the "in" half while it is below 1, then shift it and run the
 * "out" half.
 */
#include "game/core/util/EasingCurvesUtil.h"

#include <cmath>

#include "engine/base/Mathf.h"

namespace {

constexpr float kPi = engine::Mathf::PI;
constexpr float kBack = 1.70158f;

// Each curve maps v to its share of the way; f = start + (end - start) * curve(v).
float OutBounce(float v) {
    // Four parabolas of equal steepness meet at the value 1: 2.75 squared is 7.5625, so at v = 1 /
    // 2.75 this one has just reached 1.
    if (v < 1.0f / 2.75f) return 7.5625f * v * v;
    if (v < 2.0f / 2.75f) {
        // Centres v on this segment, so the arc dips to 0.75 in the middle and stands at 0.25 +
        // 0.75 = 1 at both ends.
        v -= 1.5f / 2.75f;
        return 7.5625f * v * v + 0.75f;
    }
    if (v < 2.5f / 2.75f) {
        v -= 2.25f / 2.75f;
        return 7.5625f * v * v + 0.9375f;
    }
    v -= 2.625f / 2.75f;
    return 7.5625f * v * v + 0.984375f;
}

float InBounce(float v) {
    // OutBounce reversed in both progress and value, so v = 0 gives 1 - OutBounce(1) = 0.
    return 1.0f - OutBounce(1.0f - v);
}

// The elastic curves with their amplitude at the full distance (end - start) and period p.
float InElastic(float start, float change, float v, float p) {
    // Returned directly because the formula does not quite reach start: with p = 0.3 it would be
    // off by about 0.0005 * change.
    if (v == 0.0f) return start;
    if (v == 1.0f) return start + change;
    // A quarter period of phase makes the sine -1 once v has been shifted to 0, so the leading
    // minus lands the curve on start + change.
    float s = p / 4.0f;
    v -= 1.0f;
    return -(change * std::pow(2.0f, 10.0f * v) * std::sin((v - s) * (2.0f * kPi) / p)) + start;
}

float OutElastic(float start, float change, float v, float p) {
    if (v == 0.0f) return start;
    if (v == 1.0f) return start + change;
    // Here the same phase makes the sine -1 at v = 0, which cancels change and leaves start.
    float s = p / 4.0f;
    return change * std::pow(2.0f, -10.0f * v) * std::sin((v - s) * (2.0f * kPi) / p) + change + start;
}

float InOutElastic(float start, float change, float v) {
    const float p = 0.3f * 1.5f;
    if (v == 0.0f) return start;
    // Progress now runs 0..2, hence the end test against 2. An input of 0.5 falls on the join,
    // where both halves give start + change / 2.
    v /= 0.5f;
    if (v == 2.0f) return start + change;
    float s = p / 4.0f;
    v -= 1.0f;
    if (v < 0.0f)
        return -0.5f * (change * std::pow(2.0f, 10.0f * v) * std::sin((v - s) * (2.0f * kPi) / p)) + start;
    return change * std::pow(2.0f, -10.0f * v) * std::sin((v - s) * (2.0f * kPi) / p) * 0.5f + change + start;
}

}  // namespace

float EasingCurvesUtil::Easing(float start, float end, float value, EaseType easeType) {
    using E = EaseType;
    const float c = end - start;
    float v = value;
    switch (easeType) {
        case E::easeInQuad:
            return c * v * v + start;
        case E::easeOutQuad:
            return -c * v * (v - 2.0f) + start;
        case E::easeInOutQuad:
            // For example, 0.25 becomes 0.5 and gives c / 8; 0.75 becomes 1.5, then 0.5 after the
            // shift, and gives 7c / 8.
            v /= 0.5f;
            if (v < 1.0f) return c / 2.0f * v * v + start;
            v -= 1.0f;
            return -c / 2.0f * (v * (v - 2.0f) - 1.0f) + start;
        case E::easeInCubic:
            return c * v * v * v + start;
        case E::easeOutCubic:
            v -= 1.0f;
            return c * (v * v * v + 1.0f) + start;
        case E::easeInOutCubic:
            v /= 0.5f;
            if (v < 1.0f) return c / 2.0f * v * v * v + start;
            // Shifting by 2 makes v run from -1 to 0, so the value climbs from c / 2 to c.
            v -= 2.0f;
            return c / 2.0f * (v * v * v + 2.0f) + start;
        case E::easeInQuart:
            return c * v * v * v * v + start;
        case E::easeOutQuart:
            v -= 1.0f;
            // An even power loses the sign of v, so the factor is negated: v = -1 gives 0 and v =
            // 0 gives c.
            return -c * (v * v * v * v - 1.0f) + start;
        case E::easeInOutQuart:
            v /= 0.5f;
            if (v < 1.0f) return c / 2.0f * v * v * v * v + start;
            v -= 2.0f;
            return -c / 2.0f * (v * v * v * v - 2.0f) + start;
        case E::easeInQuint:
            return c * v * v * v * v * v + start;
        case E::easeOutQuint:
            v -= 1.0f;
            return c * (v * v * v * v * v + 1.0f) + start;
        case E::easeInOutQuint:
            v /= 0.5f;
            if (v < 1.0f) return c / 2.0f * v * v * v * v * v + start;
            v -= 2.0f;
            return c / 2.0f * (v * v * v * v * v + 2.0f) + start;
        case E::easeInSine:
            return -c * std::cos(v * (kPi / 2.0f)) + c + start;
        case E::easeOutSine:
            return c * std::sin(v * (kPi / 2.0f)) + start;
        case E::easeInOutSine:
            return -c / 2.0f * (std::cos(kPi * v) - 1.0f) + start;
        case E::easeInExpo:
            // 2^-10 is not 0: without this test v = 0 would give start + c / 1024.
            return v == 0.0f ? start : c * std::pow(2.0f, 10.0f * (v - 1.0f)) + start;
        case E::easeOutExpo:
            return v == 1.0f ? end : c * (-std::pow(2.0f, -10.0f * v) + 1.0f) + start;
        case E::easeInOutExpo:
            if (v == 0.0f) return start;
            if (v == 1.0f) return end;
            v /= 0.5f;
            if (v < 1.0f) return c / 2.0f * std::pow(2.0f, 10.0f * (v - 1.0f)) + start;
            v -= 1.0f;
            return c / 2.0f * (-std::pow(2.0f, -10.0f * v) + 2.0f) + start;
        case E::easeInCirc:
            // Needs v within -1..1; beyond that the root's argument is negative and the result is
            // NaN.
            return -c * (std::sqrt(1.0f - v * v) - 1.0f) + start;
        case E::easeOutCirc:
            v -= 1.0f;
            return c * std::sqrt(1.0f - v * v) + start;
        case E::easeInOutCirc:
            v /= 0.5f;
            if (v < 1.0f) return -c / 2.0f * (std::sqrt(1.0f - v * v) - 1.0f) + start;
            v -= 2.0f;
            return c / 2.0f * (std::sqrt(1.0f - v * v) + 1.0f) + start;
        case E::spring: {
            // Past 1 the base 1 - v would be negative, and raising it to 2.2 gives NaN.
            v = engine::Mathf::Clamp01(v);
            // A quickening sine that fades out as v nears 1 is added to v, so w goes from 0 to 1
            // and passes above 1 on the way.
            float w = (std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(1.0f - v, 2.2f) + v) *
                      (1.0f + 1.2f * (1.0f - v));
            return start + c * w;
        }
        case E::easeInBounce:
            return c * InBounce(v) + start;
        case E::easeOutBounce:
            return c * OutBounce(v) + start;
        case E::easeInOutBounce:
            if (v < 0.5f) return c * InBounce(v * 2.0f) * 0.5f + start;
            return c * OutBounce(v * 2.0f - 1.0f) * 0.5f + c * 0.5f + start;
        case E::easeInBack:
            // Runs backwards first: at v = 0.4 the bracket is about -0.62, which puts the value
            // about 0.1c before start.
            return c * v * v * ((kBack + 1.0f) * v - kBack) + start;
        case E::easeOutBack:
            v -= 1.0f;
            return c * (v * v * ((kBack + 1.0f) * v + kBack) + 1.0f) + start;
        case E::easeInOutBack: {
            const float s = kBack * 1.525f;
            v /= 0.5f;
            if (v < 1.0f) return c / 2.0f * (v * v * ((s + 1.0f) * v - s)) + start;
            v -= 2.0f;
            return c / 2.0f * (v * v * ((s + 1.0f) * v + s) + 2.0f) + start;
        }
        case E::easeInElastic:
            return InElastic(start, c, v, 0.3f);
        case E::easeOutElastic:
            return OutElastic(start, c, v, 0.3f);
        case E::easeInOutElastic:
            return InOutElastic(start, c, v);
        case E::linear:
        case E::punch:
        default:
            return engine::Mathf::Lerp(start, end, value);
    }
}
