/*
 * Float vector arithmetic for 3D positions and directions, passed and returned by value.
 * Magnitude, Normalized, Distance and MoveTowards all build on SqrMagnitude, which needs no root.
 * Two-component values convert implicitly both ways, so 2D code can call these functions directly.
 * The compound operators change their left operand in place, while the other operators and helpers
 * return a new value.
 */
#pragma once
#include "engine/base/Vector2.h"

namespace engine {

struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // 2D and 3D values mix freely: z is 0 on the way up and dropped on the way down.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
    constexpr operator Vector2() const { return {x, y}; }

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Too short to have a reliable direction: stays zero.
    Vector3 Normalized() const {
        float m = Magnitude();
        // The length is tested before the divide, so a zero vector never divides by zero, and a
        // NaN length fails the test and also gives zero. (3, 4, 0) has m = 5 and becomes (0.6,
        // 0.8, 0).
        return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Zero();
    }

    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    // Exact comparison without a tolerance: values that differ only by rounding are unequal, and a
    // vector holding NaN is not equal to itself.
    friend bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of operands sets the sign: Cross(Right(), Up()) is Forward(), and swapping the two
    // gives Back().
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        float sq = v.SqrMagnitude();
        // Squares are compared so that the root is taken only for a vector that is too long. (6,
        // 8, 0) with a limit of 5 has sq = 100 > 25 and is scaled by 5 / 10 to (3, 4, 0).
        if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
        return v;
    }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
        Vector3 to = target - current;
        float sq = to.SqrMagnitude();
        // The zero test keeps the divide below from being 0 / 0. The sign test is needed because
        // squaring would make a step of -5 look like 5; a negative step moves away from the target
        // instead. With 10 to go, a step of 12 returns the target itself, without overshoot.
        if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta))
            return target;
        return current + to / std::sqrt(sq) * maxDistanceDelta;
    }
    // Unsigned angle in degrees, 0..180.
    static float Angle(Vector3 from, Vector3 to) {
        float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // Rounding can push the quotient just past 1 or -1, where acos returns NaN.
        float c = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
        return std::acos(c) * Mathf::Rad2Deg;
    }
    // Signed by the turn about `axis` (right-handed cross product).
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
        // Right() to Up() about Forward() gives +90, and about Back() it gives -90.
        return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
    }
};

}  // namespace engine
