/*
 * Treats UTF-8 text as if it were UTF-16, where a character past U+FFFF takes two units. Count and
 * Replace walk the bytes with the same helper: a valid four-byte sequence is taken whole and
 * handled twice, while other bytes, malformed ones included, are passed one at a time and stay
 * unchanged in the output. IsMatch is built on Count.
 */
#include "game/core/text/RegexPools.h"

namespace {

// Length of the UTF-8 sequence at i when it encodes a character beyond U+FFFF, else 0.
std::size_t SupplementaryAt(std::string_view s, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    if (i + 4 > s.size()) return 0;
    unsigned char c = b(i);
    if (c < 0xF0 || c > 0xF4) return 0;
    for (std::size_t k = 1; k < 4; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    // Reject overlong forms and values past U+10FFFF.
    if (c == 0xF0 && b(i + 1) < 0x90) return 0;
    // U+10FFFF is F4 8F BF BF, so F4 followed by 0x90 would already be 0x110000.
    if (c == 0xF4 && b(i + 1) > 0x8F) return 0;
    return 4;
}

}  // namespace

bool SurrogateUnitPattern::IsMatch(std::string_view input) const {
    return Count(input) > 0;
}

int SurrogateUnitPattern::Count(std::string_view input) const {
    int n = 0;
    for (std::size_t i = 0; i < input.size();) {
        if (std::size_t len = SupplementaryAt(input, i)) {
            n += 2;
            i += len;
        } else {
            ++i;
        }
    }
    return n;
}

std::string SurrogateUnitPattern::Replace(std::string_view input, std::string_view replacement) const {
    std::string out;
    out.reserve(input.size());
    for (std::size_t i = 0; i < input.size();) {
        if (std::size_t len = SupplementaryAt(input, i)) {
            out += replacement;
            out += replacement;
            i += len;
        } else {
            out += input[i++];
        }
    }
    return out;
}
