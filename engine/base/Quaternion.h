#pragma once
#include "engine/base/Vector3.h"

namespace engine {

// A rotation. Euler angles are degrees, applied about z first, then x, then y.
struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    // Default is the identity, so a default-made rotation never collapses vectors to zero.
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }
    // Each angle in [0, 360).
    Vector3 EulerAngles() const;

    static Quaternion AngleAxis(float degrees, Vector3 axis);

    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    Quaternion Normalized() const;
    Quaternion Inverse() const;
    static Quaternion Inverse(Quaternion q) { return q.Inverse(); }

    // Angle in degrees between two rotations, 0..180.
    static float Angle(Quaternion a, Quaternion b);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

    // (a * b) applies b first, then a.
    friend Quaternion operator*(Quaternion a, Quaternion b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend Vector3 operator*(Quaternion q, Vector3 v) {
        // v + 2w(u x v) + 2u x (u x v), u the vector part.
        Vector3 u(q.x, q.y, q.z);
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * q.w + Vector3::Cross(u, t);
    }
    // Same rotation within float noise (q and -q are different values here).
    friend bool operator==(Quaternion a, Quaternion b) { return Dot(a, b) > 1.0f - 1e-6f; }
    friend bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }
};

}  // namespace engine
