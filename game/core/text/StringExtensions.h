#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"

// Comma-separated numbers, optionally in round brackets, as vectors and colours. Never raises:
// a text that does not read gives the fallback value and one error line.
class StringExtensions {
public:
    // Fallback: the zero vector.
    static engine::Vector3 ToVector3(std::string_view text);
    static engine::Vector2 ToVector2(std::string_view text);
    // Red, green, blue and an optional alpha (1 otherwise); fallback: opaque white.
    static engine::Color ToColor(std::string_view text);
    // A whole number with "," between groups of three digits (12500 gives 12,500).
    static std::string GroupThousands(int64_t value);
    // The parts of a comma-separated list ("E1,,E2," gives E1 and E2), empty ones dropped.
    static std::vector<std::string> SplitCodes(std::string_view list);
};
