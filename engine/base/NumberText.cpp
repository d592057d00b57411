/*
 * Turns numbers into a sign, decimal digits and a scale, rounds those digits and lays them out as
 * text. Floating-point values take one of two routes: the shortest digits come from std::to_chars,
 * the exact ones from multiplying out the binary value in base 1e9. Each route drops trailing
 * zeros and gives zero as no digits with scale 0. RoundDigits keeps that form while editing in
 * place, and GeneralText depends on it.
 */
#include "engine/base/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine::detail {
namespace {

// Parses to_chars scientific output "d.ddde[+-]xx".
DecimalDigits fromScientific(const char* begin, const char* end) {
    DecimalDigits d;
    const char* p = begin;
    if (p < end && *p == '-') {
        d.negative = true;
        ++p;
    }
    const char* e = std::find(p, end, 'e');
    for (const char* q = p; q < e; ++q)
        if (*q != '.') d.digits.push_back(*q);
    int exp = 0;
    // from_chars accepts a minus sign but no plus, so a plus is stepped over.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exp);
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    // The text has one digit before the point and the stored form has none, hence the + 1:
    // "1.25e+02" gives digits 125 and scale 3, that is 0.125 * 10^3.
    d.scale = d.digits.empty() ? 0 : exp + 1;
    return d;
}

template <typename F>
DecimalDigits shortest(F value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    DecimalDigits d = fromScientific(buf, r.ptr);
    d.negative = std::signbit(value);
    return d;
}

// Little-endian base-1e9 natural number, just enough for exact binary-to-decimal expansion.
struct BigDecimal {
    // Least significant limb first, nine decimal digits in each. There must be at least one limb,
    // since text() starts from the last.
    std::vector<std::uint32_t> limbs;
    void mul(std::uint32_t f) {
        std::uint64_t carry = 0;
        for (auto& l : limbs) {
            std::uint64_t v = std::uint64_t(l) * f + carry;
            l = static_cast<std::uint32_t>(v % 1000000000u);
            carry = v / 1000000000u;
        }
        while (carry) {
            limbs.push_back(static_cast<std::uint32_t>(carry % 1000000000u));
            carry /= 1000000000u;
        }
    }
    std::string text() const {
        std::string s = std::to_string(limbs.back());
        char buf[16];
        for (size_t i = limbs.size() - 1; i-- > 0;) {
            // Lower limbs need their leading zeros: limbs {5, 1} read 1000000005.
            std::snprintf(buf, sizeof buf, "%09u", limbs[i]);
            s += buf;
        }
        return s;
    }
};

}  // namespace

DecimalDigits ShortestDigits(double value) {
    return shortest(value);
}
DecimalDigits ShortestDigits(float value) {
    return shortest(value);
}

DecimalDigits ExactDigits(double value) {
    DecimalDigits d;
    d.negative = std::signbit(value);
    // Infinity and NaN also come back without digits, so a caller must tell them apart from zero
    // beforehand.
    if (value == 0.0 || !std::isfinite(value)) return d;
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mant = bits & ((1ull << 52) - 1);
    int exp2;
    if (biased == 0) {
        // Subnormals have no implicit leading bit and share one fixed exponent.
        exp2 = -1074;
    } else {
        mant |= 1ull << 52;
        // 1075 is the exponent bias 1023 plus the 52 fraction bits, which makes the value mant *
        // 2^exp2 with an integer mant.
        exp2 = biased - 1075;
    }
    // Ends because mant is not zero here. Each bit removed saves a multiplication by 5 when the
    // exponent is negative.
    while ((mant & 1) == 0) {
        mant >>= 1;
        ++exp2;
    }
    BigDecimal n;
    n.limbs = {static_cast<std::uint32_t>(mant % 1000000000u),
               static_cast<std::uint32_t>(mant / 1000000000u % 1000000000u),
               static_cast<std::uint32_t>(mant / 1000000000000000000ull)};
    while (n.limbs.size() > 1 && n.limbs.back() == 0) n.limbs.pop_back();
    int decimalShift = 0;
    if (exp2 >= 0) {
        for (int k = exp2; k > 0; k -= 29) n.mul(1u << std::min(k, 29));
    } else {
        // m * 2^-k = m * 5^k / 10^k.
        for (int k = -exp2; k > 0; k -= 13) {
            // 5^13 is the largest power of five that fits 32 bits, hence the steps of 13.
            std::uint32_t f = 1;
            for (int i = 0; i < std::min(k, 13); ++i) f *= 5;
            n.mul(f);
        }
        // For 0.375, mant is 3 and exp2 is -3: 3 * 125 = 375, and three digits with a shift of -3
        // give scale 0.
        decimalShift = exp2;
    }
    d.digits = n.text();
    // The scale counts all the digits, so it must be taken before the trailing zeros go.
    d.scale = static_cast<int>(d.digits.size()) + decimalShift;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

DecimalDigits IntegerDigits(std::int64_t value) {
    DecimalDigits d;
    d.negative = value < 0;
    // Unsigned subtraction also covers the lowest int64 value, whose negation does not fit the
    // signed type.
    std::uint64_t mag =
        d.negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (mag == 0) return d;
    d.digits = std::to_string(mag);
    d.scale = static_cast<int>(d.digits.size());
    while (d.digits.back() == '0') d.digits.pop_back();
    return d;
}

void RoundDigits(DecimalDigits& d, int count) {
    if (d.IsZero() || count >= static_cast<int>(d.digits.size())) return;
    // The value is below a tenth of the last kept place, so it cannot round up.
    if (count < 0) {
        d.digits.clear();
        d.scale = 0;
        return;
    }
    bool up = d.digits[count] >= '5';
    d.digits.resize(count);
    if (up) {
        int i = count - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            // All kept digits were nines, or none were kept. 996 to two digits goes from "99" to
            // "00" to "100" with scale 4, and trims to "1", that is 1000.
            d.digits.insert(d.digits.begin(), '1');
            ++d.scale;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.scale = 0;
}

std::string GeneralText(const DecimalDigits& d, int maxDigits, char exponentChar) {
    std::string out;
    if (d.negative) out += '-';
    if (d.IsZero()) return out + "0";
    const int n = static_cast<int>(d.digits.size());
    // Scale is the exponent plus one. The digits are printed whole, so any rounding to maxDigits
    // must come before: with 15, 1e15 has scale 16 and prints as 1E+15, while 0.00012 has scale -3
    // and stays fixed.
    if (d.scale > maxDigits || d.scale < -3) {
        out += d.digits[0];
        if (n > 1) {
            out += '.';
            out.append(d.digits, 1);
        }
        int exp = d.scale - 1;
        out += exponentChar;
        out += exp < 0 ? '-' : '+';
        int mag = exp < 0 ? -exp : exp;
        if (mag < 10) out += '0';
        out += std::to_string(mag);
    } else if (d.scale <= 0) {
        out += "0.";
        out.append(-d.scale, '0');
        out += d.digits;
    } else if (d.scale >= n) {
        out += d.digits;
        out.append(d.scale - n, '0');
    } else {
        // Digits 1234 with scale 2 give 12.34.
        out.append(d.digits, 0, d.scale);
        out += '.';
        out.append(d.digits, d.scale);
    }
    return out;
}

}  // namespace engine::detail
