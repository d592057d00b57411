#pragma once
// Internal to engine/base: decimal digit strings shared by the text and format code.
#include <cstdint>
#include <string>

namespace engine::detail {

// value = 0.d1d2d3... * 10^scale. Digits carry no trailing zeros; zero has no digits.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int scale = 0;

    bool IsZero() const { return digits.empty(); }
};

// Fewest digits that read back as the same value.
DecimalDigits ShortestDigits(double value);
DecimalDigits ShortestDigits(float value);
// Every digit the binary value really holds (0.1 is 0.1000000000000000055511151231257827...).
DecimalDigits ExactDigits(double value);
DecimalDigits IntegerDigits(std::int64_t value);

// Keeps `count` significant digits, rounding half away from zero; count <= 0 may give zero
// (or one digit when the dropped part reaches half a unit of the first kept place).
void RoundDigits(DecimalDigits& d, int count);

// General form: fixed unless the exponent is >= maxDigits or < -4; exponent as "E+05".
std::string GeneralText(const DecimalDigits& d, int maxDigits, char exponentChar);

}  // namespace engine::detail
