/*
 * A two-float value type with arithmetic, interpolation and angle helpers, computed in place with
 * no shared state. Lengths build on SqrMagnitude, and the signed angle and clamped interpolation
 * build on their plain forms.
 */
#pragma once
#include "engine/base/Mathf.h"

namespace engine {

struct Vector2 {
    float x = 0.0f, y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Too short to have a reliable direction: stays zero.
    Vector2 Normalized() const {
        // (3, 4) has length 5 and gives (0.6, 0.8). The threshold also keeps a zero vector from
        // being divided by zero.
        float m = Magnitude();
        return m > 1e-5f ? Vector2(x / m, y / m) : Zero();
    }

    Vector2 operator-() const { return {-x, -y}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
    friend Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
    // Exact comparison without tolerance, so results that differ only by rounding count as
    // different.
    friend bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // t outside 0..1 extrapolates: from 0 to 10, t = 1.5 gives 15.
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
        Vector2 to = target - current;
        float sq = to.SqrMagnitude();
        // A zero distance must return here, before the division below. The sign is tested
        // separately because squaring would hide it: a negative delta never snaps to the target
        // but moves away from it.
        if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta))
            return target;
        // From (0, 0) to (3, 4) with delta 2, the distance is 5 and the result is (1.2, 1.6).
        return current + to / std::sqrt(sq) * maxDistanceDelta;
    }
    // Unsigned angle in degrees, 0..180.
    static float Angle(Vector2 from, Vector2 to) {
        float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        // A zero or tiny vector has no usable direction, so the angle is reported as 0 instead of
        // dividing by almost nothing.
        if (denom < 1e-15f) return 0.0f;
        // Rounding can push the cosine slightly past 1, where acos would return NaN.
        float c = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
        return std::acos(c) * Mathf::Rad2Deg;
    }
    // Positive when `to` lies counter-clockwise of `from`.
    static float SignedAngle(Vector2 from, Vector2 to) {
        // The 2D cross product supplies the sign: from (1, 0) to (0, 1) it is 1, giving +90;
        // swapped, it is -1, giving -90.
        return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
    }
};

}  // namespace engine
