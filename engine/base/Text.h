#pragma once
// Text helpers. Texts are UTF-8; wherever a length, index or cut is in characters it is in UTF-16
// code units (a CJK character counts 1, an emoji 2). Invalid UTF-8 reads as U+FFFD, and every
// text returned here is valid UTF-8.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::u16string ToUtf16(std::string_view s);
// Decodes the code point at p and moves p past it; a malformed sequence yields U+FFFD and consumes
// only its longest valid prefix, so the next byte gets its own chance (as ToUtf16 reads it).
// p < end. Inline: scanners call it per character.
inline char32_t DecodeUtf8(const unsigned char*& p, const unsigned char* end) {
    unsigned b0 = *p++;
    if (b0 < 0x80) return b0;
    int need;
    unsigned lo = 0x80, hi = 0xBF;
    char32_t cp;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1, cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2, cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3, cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0xFFFD;
    }
    for (int i = 0; i < need; ++i) {
        if (p == end || *p < lo || *p > hi) return 0xFFFD;
        cp = (cp << 6) | (*p++ & 0x3F);
        lo = 0x80, hi = 0xBF;
    }
    return cp;
}
// Appends one code point as UTF-8 (the caller keeps it a valid scalar value).
void AppendUtf8(std::string& out, char32_t cp);
// Two upper-case hexadecimal digits per byte.
std::string HexUpper(std::span<const std::uint8_t> bytes);
// Unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view s);

int Utf16Length(std::string_view s);
// Throw std::out_of_range when start/length fall outside the text. A cut through a surrogate pair
// leaves U+FFFD for the broken half.
std::string Utf16Substring(std::string_view s, int start);
std::string Utf16Substring(std::string_view s, int start, int length);
// Index in code units of the first match at or after start, -1 when absent; an empty value
// matches at start. Throws std::out_of_range when start is outside [0, length].
int Utf16IndexOf(std::string_view s, std::string_view value, int start = 0);
// Throws std::out_of_range when index is outside [0, length).
char16_t Utf16CharAt(std::string_view s, int index);

// Culture-independent simple case mapping of every letter the Unicode data gives one (fullwidth
// Latin, Armenian, Georgian, extended Greek and Latin included); others unchanged.
std::string ToUpperInvariant(std::string_view s);
std::string ToLowerInvariant(std::string_view s);

// Strip Unicode white space (tab, newlines, space, no-break and the typographic spaces).
std::string Trim(std::string_view s);
std::string TrimStart(std::string_view s);
std::string TrimEnd(std::string_view s);

// Splits at every character of separatorChars (white space when it is empty).
std::vector<std::string> Split(std::string_view s, std::string_view separatorChars, bool removeEmpty = false);
// Splits at whole separator texts; where several match at one place the earliest listed wins.
// Empty separators are ignored; with none left, splits at white space.
std::vector<std::string> SplitStrings(std::string_view s, const std::vector<std::string>& separators,
                                      bool removeEmpty = false);
std::string Join(std::string_view separator, const std::vector<std::string>& values);
// Throws std::invalid_argument when oldValue is empty.
std::string Replace(std::string_view s, std::string_view oldValue, std::string_view newValue);
bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
bool Contains(std::string_view s, std::string_view value);

// Number texts as the game shows them: doubles in the general form of at most 15 significant
// digits, floats of at most 7 (0.1 + 0.2 gives "0.3", 16777216f "1.677722E+07"), halves rounded
// away from zero, scientific past that many integer digits or below 0.0001 ("1E+20", "1.5E-05");
// "NaN", "Infinity"; bools as "True"/"False".
std::string ToText(double value);
std::string ToText(float value);
// The fewest digits that read back as the same value, for texts that are read again
// ("0.30000000000000004", "0.33333334").
std::string RoundTripText(double value);
std::string RoundTripText(float value);
std::string ToText(bool value);
std::string ToText(int value);
std::string ToText(unsigned value);
std::string ToText(long value);
std::string ToText(unsigned long value);
std::string ToText(long long value);
std::string ToText(unsigned long long value);
std::string ToText(const char*) = delete;  // would silently pick the bool overload

// Invariant parsing: optional white space around, optional sign, no group separators. False on
// anything else or when the value does not fit (out is then left alone).
bool TryParseInt(std::string_view s, int& out);
bool TryParseLong(std::string_view s, std::int64_t& out);
bool TryParseFloat(std::string_view s, float& out);
bool TryParseDouble(std::string_view s, double& out);

}  // namespace engine
