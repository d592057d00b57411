/*
 * Builds rotations from angles, reads angles back, and measures and blends rotations. Euler and
 * EulerAngles mirror each other: both take degrees and turn about z first, then x, then y. The
 * clamped blends limit t and pass on to the unclamped ones, which pick the shorter way and
 * normalise the result. RotateTowards turns an angular step into a blend fraction, using Angle and
 * SlerpUnclamped.
 */
#include "engine/base/Quaternion.h"

#include <cmath>

namespace engine {
namespace {
constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;

// Angles this close to a full turn read back as 0, so round trips of 0/360 stay clean.
constexpr double kSnapDegrees = 5e-4;

float wrapDegrees(double deg) {
    // fmod keeps the sign of its input, so -90 stays -90 and the next line makes it 270. Results
    // lie in [0, 360).
    double a = std::fmod(deg, 360.0);
    if (a < 0.0) a += 360.0;
    if (a < kSnapDegrees || a > 360.0 - kSnapDegrees) return 0.0f;
    float f = static_cast<float>(a);
    return f >= 360.0f ? 0.0f : f;
}
}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Half angles in double: a full turn then gives a vector part of ~1e-16, not ~1e-7.
    double hx = xDeg * kDeg2Rad * 0.5, hy = yDeg * kDeg2Rad * 0.5, hz = zDeg * kDeg2Rad * 0.5;
    double sx = std::sin(hx), cx = std::cos(hx);
    double sy = std::sin(hy), cy = std::cos(hy);
    double sz = std::sin(hz), cz = std::cos(hz);
    // qy * qx * qz expanded.
    double qx = cy * sx * cz + sy * cx * sz;
    double qy = sy * cx * cz - cy * sx * sz;
    double qz = cy * cx * sz - sy * sx * cz;
    double qw = cy * cx * cz + sy * sx * sz;
    return {static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz), static_cast<float>(qw)};
}

Vector3 Quaternion::EulerAngles() const {
    double qx = x, qy = y, qz = z, qw = w;
    // The matrix entries below hold for unit length only, so the length is divided out first; a
    // zero or non-finite one gives zero angles.
    double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (n == 0.0 || !std::isfinite(n)) return Vector3::Zero();
    qx /= n, qy /= n, qz /= n, qw /= n;
    // Rotation matrix R = Ry * Rx * Rz, entries used below.
    double r02 = 2.0 * (qx * qz + qw * qy);
    double r10 = 2.0 * (qx * qy + qw * qz);
    double r11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    double r12 = 2.0 * (qy * qz - qw * qx);
    double r22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    double r00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    double r20 = 2.0 * (qx * qz - qw * qy);
    // In this order r12 is -sin x, while r10 and r11 are cos x times sin z and cos z, so their
    // combined length is cos x. It is never negative, which keeps x between -90 and 90 before
    // wrapping: -30 reads back as 330.
    double sinX = -r12;
    double cosX = std::sqrt(r10 * r10 + r11 * r11);
    double ax, ay, az;
    if (cosX > 1e-6) {
        ax = std::atan2(sinX, cosX);
        ay = std::atan2(r02, r22);
        az = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: y and z turn about the same axis, so z takes 0.
        ax = std::copysign(3.14159265358979323846 / 2.0, sinX);
        // The y angle takes up the whole turn: (90, 50, 20) reads back as (90, 30, 0).
        ay = std::atan2(-r20, r00);
        az = 0.0;
    }
    return {wrapDegrees(ax / kDeg2Rad), wrapDegrees(ay / kDeg2Rad), wrapDegrees(az / kDeg2Rad)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    double len = std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
    if (len < 1e-12) return Identity();
    double h = degrees * kDeg2Rad * 0.5;
    // Dividing by the length here means the axis need not be normalised; one too short to give a
    // direction yields the identity.
    double s = std::sin(h) / len;
    return {static_cast<float>(axis.x * s), static_cast<float>(axis.y * s), static_cast<float>(axis.z * s),
            static_cast<float>(std::cos(h))};
}

Quaternion Quaternion::Normalized() const {
    float n = std::sqrt(Dot(*this, *this));
    if (n < Mathf::Epsilon || !std::isfinite(n)) return Identity();
    return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::Inverse() const {
    // This is the squared length. Dividing the conjugate by it gives the true inverse for non-unit
    // quaternions too.
    float n = Dot(*this, *this);
    if (n == 0.0f) return {-x, -y, -z, w};
    return {-x / n, -y / n, -z / n, w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, hence the absolute value. The cap at 1 keeps rounding from
    // pushing acos out of range.
    float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
    // Unit rotations less than about 0.16 degrees apart count as equal, so RotateTowards goes
    // straight to its target from there.
    if (d > 1.0f - 1e-6f) return 0.0f;
    // The dot product is the cosine of half the angle: 90 degrees apart gives 0.7071, acos gives
    // 45 degrees, doubled to 90.
    return std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    double d = Dot(a, b);
    // Take the short way round.
    double sign = 1.0;
    if (d < 0.0) d = -d, sign = -1.0;
    double wa, wb;
    // Close together, sin(theta) nears 0 and the division below loses precision, so plain linear
    // weights are used. A dot product slightly above 1 also lands here and never reaches acos.
    if (d > 0.9995) {
        wa = 1.0 - t;
        wb = t;
    } else {
        double theta = std::acos(d);
        double s = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    wb *= sign;
    Quaternion r(static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
                 static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w));
    return r.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    // Flipping the weight of b keeps the blend from passing the long way round, or through zero
    // when b is nearly -a.
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    float u = 1.0f - t, v = t * sign;
    return Quaternion(u * a.x + v * b.x, u * a.y + v * b.y, u * a.z + v * b.z, u * a.w + v * b.w)
        .Normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    // Also keeps a zero angle out of the division below.
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a step of 30, t is 1/3. The cap at 1 prevents overshoot, and a
    // negative step turns away from the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

}  // namespace engine
