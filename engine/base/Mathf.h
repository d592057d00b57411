/*
 * Small float and int helpers for game arithmetic that keep no state of their own; SmoothDamp
 * keeps its velocity in a variable the caller owns. The larger helpers build on the smaller:
 * angles are wrapped by Repeat, interpolation is limited by Clamp01, and conversions to int end in
 * SaturatingToInt. Sin, Cos and Atan2 work in radians, while DeltaAngle and LerpAngle work in
 * degrees.
 */
#pragma once
#include <climits>
#include <cmath>
#include <limits>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI * 2.0f / 360.0f;
inline constexpr float Rad2Deg = 1.0f / Deg2Rad;
// The smallest positive float: game arithmetic uses it as the "essentially zero" floor.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

inline float Abs(float f) {
    return std::fabs(f);
}
inline int Abs(int v) {
    // Negating INT_MIN overflows, so it sticks to INT_MAX.
    return v == INT_MIN ? INT_MAX : (v < 0 ? -v : v);
}
inline float Min(float a, float b) {
    return a < b ? a : b;
}
inline float Max(float a, float b) {
    return a > b ? a : b;
}
inline int Min(int a, int b) {
    return a < b ? a : b;
}
inline int Max(int a, int b) {
    return a > b ? a : b;
}
inline float Sqrt(float f) {
    return std::sqrt(f);
}
inline float Pow(float f, float p) {
    return std::pow(f, p);
}
inline float Sin(float f) {
    return std::sin(f);
}
inline float Cos(float f) {
    return std::cos(f);
}
inline float Atan2(float y, float x) {
    return std::atan2(y, x);
}

// Zero counts as positive.
inline float Sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}

inline float Clamp(float v, float min, float max) {
    // Expects min <= max. NaN fails both comparisons and comes back as NaN.
    return v < min ? min : (v > max ? max : v);
}
inline int Clamp(int v, int min, int max) {
    return v < min ? min : (v > max ? max : v);
}
inline float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float value) {
    // The equality test keeps 0 / 0 out. A falling range works too: a 20, b 10, value 15 gives -5
    // / -10 = 0.5.
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

inline float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself avoids stepping past it: from 9 towards 10 by 3 gives 10. A
    // negative maxDelta moves away from the target.
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

inline bool Approximately(float a, float b) {
    // The tolerance is a millionth of the larger magnitude. Near zero that vanishes, and the
    // Epsilon floor lets 0 equal 0 under the strict comparison.
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

inline float Floor(float f) {
    return std::floor(f);
}
inline float Ceil(float f) {
    return std::ceil(f);
}
// Half to even, independent of the FPU rounding mode.
inline float Round(float f) {
    if (!std::isfinite(f)) return f;
    float lo = std::floor(f);
    float diff = f - lo;
    if (diff < 0.5f) return lo;
    if (diff > 0.5f) return lo + 1.0f;
    // On a tie the even neighbour wins: 2.5 gives 2, 3.5 gives 4, and -2.5 has lo = -3, which is
    // odd, so it gives -2.
    return std::fmod(lo, 2.0f) == 0.0f ? lo : lo + 1.0f;
}

// NaN reads 0; out-of-range values stick to the int limits.
inline int SaturatingToInt(double d) {
    if (std::isnan(d)) return 0;
    // Casting an out-of-range double to int is undefined, so both limits are tested before the
    // cast. A double holds them exactly, where a float would round INT_MAX up.
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}
inline int FloorToInt(float f) {
    return SaturatingToInt(std::floor(static_cast<double>(f)));
}
inline int CeilToInt(float f) {
    return SaturatingToInt(std::ceil(static_cast<double>(f)));
}
inline int RoundToInt(float f) {
    return SaturatingToInt(Round(f));
}

// Wraps t into [0, length].
inline float Repeat(float t, float length) {
    // Floor makes negative input wrap upwards: t -30 with length 360 gives -30 + 360 = 330. The
    // clamp catches rounding that lands just outside the range. The length must not be 0.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // With t 4 and length 3, Repeat over 6 leaves 4, and 3 - |4 - 3| = 2 is on the way back down.
    return length - Abs(t - length);
}
// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20, the short way round.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}
inline float LerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

// Critically damped spring towards target; currentVelocity carries state between calls.
inline float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A rational approximation of e^-x, the decay of the spring over this step.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed. The working target then moves to match, while
    // originalTo keeps the real one for the overshoot test.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot; landing exactly on the target stops the motion (also safe for deltaTime 0).
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        currentVelocity = 0.0f;
    }
    return output;
}
inline float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float deltaTime) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
}

}  // namespace engine::Mathf
