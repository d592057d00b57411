/*
 * Parses integers and reals from text and reports the outcome as a status instead of throwing.
 * Both templates trim blanks, take off one sign and check every character themselves. Integer then
 * builds the value digit by digit, while Real leaves the conversion to std::from_chars once the
 * grammar has been checked. The public functions only pick the number type.
 */
#include "game/core/base/NumberParse.h"

#include <charconv>
#include <limits>
#include <string>

namespace KV::NumberParse {
namespace {

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

template <typename T>
Result<T> Integer(std::string_view text) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return {};
    // Accumulate negatively so the most negative value fits.
    T acc = 0;
    bool overflow = false;
    for (char c : s) {
        // The scan goes on after an overflow, so a stray character later in the text still makes
        // it Format, not Overflow.
        if (!IsDigit(c)) return {};
        T d = c - '0';
        // Tests whether acc * 10 - d would pass the minimum, without computing it. For 32 bits and
        // acc = -214748364, digit 8 gives the bound -214748364 and fits exactly; digit 9 gives
        // -214748363 and overflows.
        if (acc < (std::numeric_limits<T>::min() + d) / 10) overflow = true;
        if (!overflow) acc = acc * 10 - d;
    }
    if (overflow) return {Status::Overflow, 0};
    if (!negative) {
        // The minimum has no positive counterpart: "-2147483648" is a valid Int32, "2147483648" is
        // not.
        if (acc == std::numeric_limits<T>::min()) return {Status::Overflow, 0};
        acc = -acc;
    }
    return {Status::Ok, acc};
}

template <typename T>
Result<T> Real(std::string_view text) {
    std::string_view s = Trim(text);
    bool negative = false;
    // from_chars takes no leading plus, so the sign is removed here and applied to the result.
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // Validate the whole word first; from_chars alone would accept "inf" and stop early.
    std::size_t i = 0, n = s.size();
    // These locate the first non-zero digit: "0012.5" gives intDigits 2, "0.005" gives fracZeros
    // 2.
    std::size_t intDigits = 0, fracDigits = 0, fracZeros = 0;
    bool seenNonZero = false;
    while (i < n && IsDigit(s[i])) {
        if (s[i] != '0') seenNonZero = true;
        if (seenNonZero) ++intDigits;
        ++i;
    }
    std::size_t intLen = i;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && IsDigit(s[i])) {
            if (!seenNonZero) {
                if (s[i] == '0')
                    ++fracZeros;
                else
                    seenNonZero = true;
            }
            ++fracDigits;
            ++i;
        }
    }
    if (intLen == 0 && fracDigits == 0) return {};
    long long exponent = 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) {
            expNegative = s[i] == '-';
            ++i;
        }
        if (i >= n || !IsDigit(s[i])) return {};
        while (i < n && IsDigit(s[i])) {
            // Stops growing once it has reached a million, so a long exponent cannot overflow; the
            // remaining digits are still consumed.
            if (exponent < 1000000) exponent = exponent * 10 + (s[i] - '0');
            ++i;
        }
        if (expNegative) exponent = -exponent;
    }
    if (i != n) return {};
    // A zero mantissa is zero whatever its exponent, so "0e999" never reaches the range test.
    if (!seenNonZero) return {Status::Ok, negative ? -T(0) : T(0)};

    T value{};
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + n, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Decimal exponent of the leading digit tells overflow from underflow.
        long long lead =
            intDigits > 0 ? static_cast<long long>(intDigits) - 1 : -static_cast<long long>(fracZeros) - 1;
        // As doubles, "1e400" has lead 0 and sum 400, an overflow; "0.001e-400" has lead -3 and
        // sum -403, so it becomes zero.
        if (lead + exponent >= 0) return {Status::Overflow, 0};
        return {Status::Ok, negative ? -T(0) : T(0)};
    }
    if (ec != std::errc() || ptr != s.data() + n) return {};
    return {Status::Ok, negative ? -value : value};
}

}  // namespace

Result<std::int32_t> Int32(std::string_view text) {
    return Integer<std::int32_t>(text);
}
Result<std::int64_t> Int64(std::string_view text) {
    return Integer<std::int64_t>(text);
}
Result<float> Float(std::string_view text) {
    return Real<float>(text);
}
Result<double> Double(std::string_view text) {
    return Real<double>(text);
}

}  // namespace KV::NumberParse
