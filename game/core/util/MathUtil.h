#pragma once
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/script/Patch.h"

// Vector rotation and angle arithmetic in degrees on the 0..360 circle.
class MathUtil {
    SKIRMISH_PATCHABLE_CLASS(MathUtil);

public:
    // (v.y, -v.x) when clockwise, else (-v.y, v.x).
    static engine::Vector2 GetVerticalVec(engine::Vector2 v, bool clockwise);
    // Counter-clockwise by `angle` degrees; z of the result is 0.
    static engine::Vector3 RotateVector2(engine::Vector2 v, float angle);
    static engine::Vector2 RotateVector2(float x, float y, float angle);
    // About the unit axis n, right-handed.
    static engine::Vector3 RotateVector3(engine::Vector3 p, engine::Vector3 n, float angle);
    // Into 0..360 with 360 itself kept: -30 -> 330, 370 -> 10, 720 -> 0, -360 -> 0.
    static float PruneAngleTo_0_360(float a);
    // The arc from `from` counter-clockwise to `to`.
    static float CalcIncludedAngle(float from, float to);
    // On the arc from -> to, ends included; an arc with from > to crosses 0.
    static bool IsAngleBetween(float a, float from, float to);
    // a when on the arc, else the nearer end of it.
    static float ClampAngle(float a, float from, float to);
    // Distance from 0 on the circle, 0..180.
    static float CalcClosedAn0_180(float a);
};
