/*
 * Rotates vectors and does arithmetic on angles in degrees, without keeping state. ClampAngle and
 * CalcClosedAn0_180 first bring their input into 0..360 through PruneAngleTo_0_360, while
 * CalcIncludedAngle and IsAngleBetween take their arguments as already in that range.
 */
#include "game/core/util/MathUtil.h"

#include <cmath>

#include "engine/base/Mathf.h"

using engine::Vector2;
using engine::Vector3;

Vector2 MathUtil::GetVerticalVec(Vector2 v, bool clockwise) {
    SKIRMISH_PATCHABLE_STATIC(MathUtil, GetVerticalVec, v, clockwise);
    return clockwise ? Vector2(v.y, -v.x) : Vector2(-v.y, v.x);
}

Vector3 MathUtil::RotateVector2(Vector2 v, float angle) {
    SKIRMISH_PATCHABLE_STATIC(MathUtil, RotateVector2, v, angle);
    Vector2 r = RotateVector2(v.x, v.y, angle);
    return {r.x, r.y, 0.0f};
}

Vector2 MathUtil::RotateVector2(float x, float y, float angle) {
    SKIRMISH_PATCHABLE_STATIC(MathUtil, RotateVector2, x, y, angle);
    float a = angle * engine::Mathf::Deg2Rad;
    float c = std::cos(a), s = std::sin(a);
    return {x * c - y * s, x * s + y * c};
}

Vector3 MathUtil::RotateVector3(Vector3 p, Vector3 n, float angle) {
    SKIRMISH_PATCHABLE_STATIC(MathUtil, RotateVector3, p, n, angle);
    float a = angle * engine::Mathf::Deg2Rad;
    float c = std::cos(a), s = std::sin(a), t = 1.0f - c;
    float x = n.x, y = n.y, z = n.z;
    // Rows of the axis-angle rotation matrix.
    return {(t * x * x + c) * p.x + (t * x * y - s * z) * p.y + (t * x * z + s * y) * p.z,
            (t * x * y + s * z) * p.x + (t * y * y + c) * p.y + (t * y * z - s * x) * p.z,
            (t * x * z - s * y) * p.x + (t * y * z + s * x) * p.y + (t * z * z + c) * p.z};
}

float MathUtil::PruneAngleTo_0_360(float a) {
    SKIRMISH_PATCHABLE_STATIC(MathUtil, PruneAngleTo_0_360, a);
    if (a < 0.0f) {
        // Adds just enough whole turns: for -370 the quotient 1.03 rounds up to 2, giving 350.
        a += 360.0f * std::ceil(-a / 360.0f);
        // -0 and rounding at the edge stay inside the range.
        return a < 0.0f ? a + 360.0f : a + 0.0f;
    }
    if (a > 360.0f) return a - 360.0f * std::floor(a / 360.0f);
    return a;
}

float MathUtil::CalcIncludedAngle(float from, float to) {
    SKIRMISH_PATCHABLE_STATIC(MathUtil, CalcIncludedAngle, from, to);
    // An arc with from > to crosses 0: 350 to 10 is 360 - 350 + 10 = 20.
    return from <= to ? to - from : 360.0f - from + to;
}

bool MathUtil::IsAngleBetween(float a, float from, float to) {
    SKIRMISH_PATCHABLE_STATIC(MathUtil, IsAngleBetween, a, from, to);
    if (from <= to) return from <= a && a <= to;
    return (0.0f <= a && a <= to) || (from <= a && a <= 360.0f);
}

float MathUtil::ClampAngle(float a, float from, float to) {
    SKIRMISH_PATCHABLE_STATIC(MathUtil, ClampAngle, a, from, to);
    a = PruneAngleTo_0_360(a);
    from = PruneAngleTo_0_360(from);
    to = PruneAngleTo_0_360(to);
    if (IsAngleBetween(a, from, to)) return a;
    float mid = (from + to) / 2.0f;
    // The point opposite the arc's middle splits the gap outside it. For 20..100 that is 240, so
    // 300 lies between 240 and 20 and goes to 20.
    if (from <= to) return IsAngleBetween(a, PruneAngleTo_0_360(mid + 180.0f), from) ? from : to;
    // For an arc crossing 0, mid already lies in the middle of the gap: 300 to 40 has mid 170, so
    // 100 goes to 40.
    return IsAngleBetween(a, to, mid) ? to : from;
}

float MathUtil::CalcClosedAn0_180(float a) {
    SKIRMISH_PATCHABLE_STATIC(MathUtil, CalcClosedAn0_180, a);
    float p = PruneAngleTo_0_360(a);
    // Past the half turn the shorter way round counts: -90 becomes 270, then 90.
    return p > 180.0f ? 360.0f - p : p;
}
