#pragma once
#include "game/core/base/Json.h"

namespace KV {

// Number conversions between the native kinds, and tolerant reading of loosely typed values.
class CastHelper {
public:
    static float PassFloat(float value) { return value; }
    static int PassInt(int value) { return value; }
    static double PassDouble(double value) { return value; }
    // Truncated toward zero; out of range sticks to the int limits, NaN gives 0.
    static int Float2Int(float value);
    static int Double2Int(double value);
    static float Int2Float(int value) { return static_cast<float>(value); }
    static double Int2Double(int value) { return static_cast<double>(value); }

    // Never fail: an int (a 32-bit integer) is returned as it is, anything else is read from its
    // text form; what does not read logs a warning and gives 0. A double goes through its text,
    // so 2.0 gives 2 and 1.5 gives 0 with the warning.
    static int SaveCast2Int(const Json& value);
    static float SaveCast2Float(const Json& value);
    static double SaveCast2Double(const Json& value);
};

}  // namespace KV
