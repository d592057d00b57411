/*
 * Converts, cuts, searches and edits UTF-8 text, and turns numbers into text and back. Work on
 * characters decodes to code points, work on indices decodes to UTF-16 units, and both encode
 * again on the way out, which also repairs malformed input. Byte-wise searches go through Valid
 * first for the same reason. Number parsing checks the whole text itself before it writes a
 * result, while number printing hands digit generation to the detail helpers. The functions keep
 * no state between calls.
 */
#include "engine/base/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/base/NumberText.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Each decode consumes at least one byte, so the byte count reserved is enough for the code
// points.
std::u32string toCodePoints(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    auto p = reinterpret_cast<const unsigned char*>(s.data());
    auto end = p + s.size();
    while (p < end) out += DecodeUtf8(p, end);
    return out;
}

std::string fromCodePoints(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) AppendUtf8(out, c);
    return out;
}

// Lets Valid skip the copy for well-formed text, with a shortcut for ASCII bytes.
bool isValid(std::string_view s) {
    auto p = reinterpret_cast<const unsigned char*>(s.data());
    auto end = p + s.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        auto start = p;
        // The decoder returns U+FFFD both for malformed bytes and for a real U+FFFD in the text.
        // Only the exact encoding EF BF BD is the real one, so the consumed bytes have to be
        // compared.
        if (DecodeUtf8(p, end) == kReplacement &&
            !(p - start == 3 && start[0] == 0xEF && start[1] == 0xBF && start[2] == 0xBD))
            return false;
    }
    return true;
}

// Byte-wise work is exact on valid UTF-8, so broken input is repaired once up front.
class Valid {
public:
    // Well-formed input is viewed in place, so the caller's bytes must outlive this object. Only
    // broken input pays for a repaired copy.
    explicit Valid(std::string_view s) : view_(s) {
        if (!isValid(s)) {
            fixed_ = fromCodePoints(toCodePoints(s));
            view_ = fixed_;
        }
    }
    std::string_view view() const { return view_; }

private:
    // view_ may point into this string, so a view taken from view() must not be used after the
    // object is gone.
    std::string fixed_;
    std::string_view view_;
};

// Covers Unicode white space, unlike isNumberSpace, which accepts ASCII only.
bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Describes the code points first, first + step and so on up to last, which all map by adding
// offset. A step of 2 suits alphabets where upper and lower case alternate.
struct CaseRun {
    char32_t first, last;
    int step, offset;
};
#include "engine/base/CaseTable.inc"

// The simple (one-to-one) case mapping of the Unicode data; code points without one stay.
template <size_t N>
char32_t mapCase(const CaseRun (&runs)[N], char32_t c) {
    const CaseRun* end = runs + N;
    // The runs must be sorted by first and must not overlap. upper_bound finds the first run
    // starting after c, so the one before it is the only candidate; when there is none, c lies
    // below the whole table.
    const CaseRun* it =
        std::upper_bound(runs, end, c, [](char32_t v, const CaseRun& r) { return v < r.first; });
    if (it == runs) return c;
    --it;
    // For a run from 0x100 to 0x12E with step 2 and offset 1, 0x102 becomes 0x103, while 0x101
    // falls between steps and stays.
    if (c > it->last || (c - it->first) % static_cast<char32_t>(it->step) != 0) return c;
    // The sum is done in signed 64 bits because offset may be negative while char32_t is unsigned.
    return static_cast<char32_t>(static_cast<std::int64_t>(c) + it->offset);
}

char32_t toUpper(char32_t c) {
    if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
    return mapCase(kUpperRuns, c);
}

char32_t toLower(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    return mapCase(kLowerRuns, c);
}

// Saturates at the largest int instead of wrapping to a negative length or index.
int toInt(size_t n) {
    return n > static_cast<size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                    : static_cast<int>(n);
}

// The start is cut first and the end loop stops at b, so text made only of white space ends as an
// empty range rather than crossing over.
std::string trim(std::string_view s, bool start, bool end) {
    std::u32string cps = toCodePoints(s);
    size_t b = 0, e = cps.size();
    if (start)
        while (b < e && isWhiteSpace(cps[b])) ++b;
    if (end)
        while (e > b && isWhiteSpace(cps[e - 1])) --e;
    return fromCodePoints(std::u32string_view(cps).substr(b, e - b));
}

void addPiece(std::vector<std::string>& out, std::u32string_view piece, bool removeEmpty) {
    if (removeEmpty && piece.empty()) return;
    out.push_back(fromCodePoints(piece));
}

// Space and the ASCII controls from tab to carriage return. A no-break space is not stripped, so a
// number next to one fails to parse.
bool isNumberSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view trimNumberSpace(std::string_view s) {
    while (!s.empty() && isNumberSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isNumberSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Accumulates in the unsigned type so the most negative value can be built without signed
// overflow. out is written only after every character has passed.
template <typename T>
bool parseInteger(std::string_view s, T& out) {
    s = trimNumberSpace(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    using U = std::make_unsigned_t<T>;
    // The negative side reaches one further: for a 32-bit int the limit is 2147483648 after a
    // minus sign and 2147483647 otherwise.
    const U limit = negative ? U(std::numeric_limits<T>::max()) + 1 : U(std::numeric_limits<T>::max());
    U v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        U digit = static_cast<U>(c - '0');
        // Tests v * 10 + digit > limit without computing the overflowing product. With v =
        // 214748364 and digit 8, (2147483647 - 8) / 10 is 214748363, so it is rejected; with a
        // minus sign the quotient is 214748364 and it passes.
        if (v > (limit - digit) / 10) return false;
        v = v * 10 + digit;
    }
    // Negating in unsigned arithmetic wraps to the right bit pattern, even for the minimum value.
    out = negative ? static_cast<T>(U(0) - v) : static_cast<T>(v);
    return true;
}

// Folds ASCII letters only, which is enough for the fixed words parseReal compares with.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return false;
    }
    return true;
}

// Walks the grammar by hand first, then lets from_chars do the conversion. The walk keeps out
// forms from_chars would take or stop short at, and records the magnitude needed to tell underflow
// from overflow.
template <typename T>
bool parseReal(std::string_view s, T& out) {
    s = trimNumberSpace(s);
    bool negative = false;
    std::string_view body = s;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (equalsIgnoreCase(body, "Infinity")) {
        out = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return true;
    }
    if (equalsIgnoreCase(body, "NaN")) {
        // A sign before NaN is accepted and dropped.
        out = std::numeric_limits<T>::quiet_NaN();
        return true;
    }
    // digits [. digits] [e [sign] digits], with at least one mantissa digit.
    size_t i = 0, n = body.size();
    // The leading digit's position is kept so that the value is 0.d... times ten to firstNonZero:
    // "123" gives 3, "0.5" gives 0 and "0.05" gives -1.
    int intDigits = 0, fracDigits = 0;
    long firstNonZero = 0;  // decimal position of the leading significant digit, for range checks
    bool seenNonZero = false;
    while (i < n && body[i] >= '0' && body[i] <= '9') {
        if (!seenNonZero && body[i] != '0') seenNonZero = true, firstNonZero = 0;
        if (seenNonZero) ++firstNonZero;
        ++i, ++intDigits;
    }
    if (i < n && body[i] == '.') {
        ++i;
        long pos = 0;
        while (i < n && body[i] >= '0' && body[i] <= '9') {
            --pos;
            if (!seenNonZero && body[i] != '0') seenNonZero = true, firstNonZero = pos + 1;
            ++i, ++fracDigits;
        }
    }
    if (intDigits + fracDigits == 0) return false;
    long exponent = 0;
    if (i < n && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (body[i] == '+' || body[i] == '-')) expNegative = body[i++] == '-';
        // An exponent mark needs digits after it, so "1e" and "1e+" fail here.
        if (i == n) return false;
        while (i < n && body[i] >= '0' && body[i] <= '9') {
            // Stops growing once it reaches 100000, so a very long exponent cannot overflow; the
            // remaining digits are still checked.
            if (exponent < 100000) exponent = exponent * 10 + (body[i] - '0');
            ++i;
        }
        if (expNegative) exponent = -exponent;
    }
    if (i != n) return false;
    T v{};
    // body has lost its sign because from_chars does not accept a leading plus; the sign is put
    // back at the end.
    auto r = std::from_chars(body.data(), body.data() + n, v);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small reads as zero; too large does not fit.
        if (!seenNonZero || firstNonZero + exponent <= 0) {
            // "1e-400" has position 1 and exponent -400, so it reads as zero with its sign kept,
            // whereas "1e400" gives 401 and is refused.
            out = negative ? -T(0) : T(0);
            return true;
        }
        return false;
    }
    if (r.ec != std::errc() || r.ptr != body.data() + n) return false;
    out = negative ? -v : v;
    return true;
}

}  // namespace

std::u16string ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    auto p = reinterpret_cast<const unsigned char*>(s.data());
    auto end = p + s.size();
    while (p < end) {
        char32_t c = DecodeUtf8(p, end);
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits give 0xD83D and lower ten bits 0xDE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // A high surrogate counts only with a low one right behind it. The pair is consumed
        // together; either half alone falls through to the replacement below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

// Counts while decoding, without building the UTF-16 text. Code points from 0x10000 up need two
// units.
int Utf16Length(std::string_view s) {
    size_t n = 0;
    auto p = reinterpret_cast<const unsigned char*>(s.data());
    auto end = p + s.size();
    while (p < end) n += DecodeUtf8(p, end) >= 0x10000 ? 2 : 1;
    return toInt(n);
}

std::string Utf16Substring(std::string_view s, int start) {
    std::u16string u = ToUtf16(s);
    if (start < 0)
        throw std::out_of_range("startIndex cannot be less than zero (startIndex " + std::to_string(start) +
                                ")");
    // start equal to the length is allowed and gives an empty text.
    if (static_cast<size_t>(start) > u.size())
        throw std::out_of_range("startIndex cannot be larger than length of string (startIndex " +
                                std::to_string(start) + ", length " + std::to_string(u.size()) + ")");
    return ToUtf8(std::u16string_view(u).substr(start));
}

std::string Utf16Substring(std::string_view s, int start, int length) {
    std::u16string u = ToUtf16(s);
    if (start < 0)
        throw std::out_of_range("startIndex cannot be less than zero (startIndex " + std::to_string(start) +
                                ")");
    if (length < 0)
        throw std::out_of_range("length cannot be less than zero (length " + std::to_string(length) + ")");
    // The start test must come first: it guarantees that u.size() - start cannot wrap around.
    if (static_cast<size_t>(start) > u.size() || static_cast<size_t>(length) > u.size() - start)
        throw std::out_of_range("index and length must refer to a location within the string (startIndex " +
                                std::to_string(start) + ", length " + std::to_string(length) +
                                ", string length " + std::to_string(u.size()) + ")");
    return ToUtf8(std::u16string_view(u).substr(start, length));
}

// Both texts are converted to UTF-16, so the position found is already in code units.
int Utf16IndexOf(std::string_view s, std::string_view value, int start) {
    std::u16string u = ToUtf16(s);
    if (start < 0 || static_cast<size_t>(start) > u.size())
        throw std::out_of_range("startIndex must be within the string (startIndex " + std::to_string(start) +
                                ", length " + std::to_string(u.size()) + ")");
    size_t at = u.find(ToUtf16(value), start);
    return at == std::u16string::npos ? -1 : toInt(at);
}

// Converts the whole text on every call. To walk through a long text, convert once with ToUtf16
// and index that.
char16_t Utf16CharAt(std::string_view s, int index) {
    std::u16string u = ToUtf16(s);
    if (index < 0 || static_cast<size_t>(index) >= u.size())
        throw std::out_of_range("index was outside the bounds of the string (index " + std::to_string(index) +
                                ", length " + std::to_string(u.size()) + ")");
    return u[index];
}

// Each code point maps to exactly one other, so their number stays the same, though the byte
// length may change.
std::string ToUpperInvariant(std::string_view s) {
    std::u32string cps = toCodePoints(s);
    for (char32_t& c : cps) c = toUpper(c);
    return fromCodePoints(cps);
}

std::string ToLowerInvariant(std::string_view s) {
    std::u32string cps = toCodePoints(s);
    for (char32_t& c : cps) c = toLower(c);
    return fromCodePoints(cps);
}

std::string Trim(std::string_view s) {
    return trim(s, true, true);
}
std::string TrimStart(std::string_view s) {
    return trim(s, true, false);
}
std::string TrimEnd(std::string_view s) {
    return trim(s, false, true);
}

// n separators give n + 1 pieces: "a,,b" at "," gives "a", "" and "b", and removeEmpty drops the
// middle one. Empty input gives one empty piece, or none with removeEmpty.
std::vector<std::string> Split(std::string_view s, std::string_view separatorChars, bool removeEmpty) {
    std::u32string text = toCodePoints(s);
    std::u32string seps = toCodePoints(separatorChars);
    std::vector<std::string> out;
    std::u32string_view view(text);
    size_t begin = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        bool sep = seps.empty() ? isWhiteSpace(text[i]) : seps.find(text[i]) != std::u32string::npos;
        if (!sep) continue;
        addPiece(out, view.substr(begin, i - begin), removeEmpty);
        begin = i + 1;
    }
    addPiece(out, view.substr(begin), removeEmpty);
    return out;
}

std::vector<std::string> SplitStrings(std::string_view s, const std::vector<std::string>& separators,
                                      bool removeEmpty) {
    std::vector<std::u32string> seps;
    // Empty separators must go, because a matched length of 0 means "no match" in the loop below.
    for (const std::string& sep : separators)
        if (!sep.empty()) seps.push_back(toCodePoints(sep));
    if (seps.empty()) return Split(s, {}, removeEmpty);
    std::u32string text = toCodePoints(s);
    std::u32string_view view(text);
    std::vector<std::string> out;
    size_t begin = 0, i = 0;
    while (i < text.size()) {
        size_t matched = 0;
        // List order decides, not length: with "ab" before "abc", "xabcy" splits into "x" and
        // "cy".
        for (const auto& sep : seps) {
            if (view.substr(i).starts_with(sep)) {
                matched = sep.size();
                break;
            }
        }
        if (matched == 0) {
            ++i;
            continue;
        }
        addPiece(out, view.substr(begin, i - begin), removeEmpty);
        i += matched;
        begin = i;
    }
    addPiece(out, view.substr(begin), removeEmpty);
    return out;
}

std::string Join(std::string_view separator, const std::vector<std::string>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += separator;
        out += values[i];
    }
    // Repair runs on the joined bytes, not on each value, so a character cut across two
    // neighbouring values becomes whole again when nothing separates them.
    return std::string(Valid(out).view());
}

std::string Replace(std::string_view s, std::string_view oldValue, std::string_view newValue) {
    // An empty pattern would match at every position without moving pos forward, and the loop
    // would never end.
    if (oldValue.empty()) throw std::invalid_argument("Replace: the text to replace is empty");
    Valid text(s), from(oldValue), to(newValue);
    std::string_view t = text.view(), f = from.view();
    std::string out;
    size_t pos = 0;
    // The search resumes after the match and reads only the original text, so inserted text is
    // never replaced again: "aaa" with "aa" to "b" gives "ba".
    for (size_t at; (at = t.find(f, pos)) != std::string_view::npos; pos = at + f.size()) {
        out.append(t, pos, at - pos);
        out += to.view();
    }
    out.append(t, pos);
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    // The temporary Valid objects live until the end of the full expression, so both views stay
    // usable during the comparison.
    return Valid(s).view().starts_with(Valid(prefix).view());
}
bool EndsWith(std::string_view s, std::string_view suffix) {
    return Valid(s).view().ends_with(Valid(suffix).view());
}
bool Contains(std::string_view s, std::string_view value) {
    return Valid(s).view().find(Valid(value).view()) != std::string_view::npos;
}

namespace {

// NaN and the infinities have no decimal digits, so they are answered before the digit helpers
// run.
std::string generalText(double value, int digits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    detail::DecimalDigits d = detail::ExactDigits(value);
    detail::RoundDigits(d, digits);
    return detail::GeneralText(d, digits, 'E');
}

// Stays a template so that a float reaches ShortestDigits as a float; widened first, 0.1f would
// need the digits of 0.10000000149011612.
template <typename F>
std::string roundTripText(F value, int plainDigits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    detail::DecimalDigits d = detail::ShortestDigits(value);
    // Up to plainDigits integer digits print plainly (more when the shortest form needs them).
    return detail::GeneralText(d, std::max(static_cast<int>(d.digits.size()), plainDigits), 'E');
}

}  // namespace

std::string ToText(double value) {
    return generalText(value, 15);
}
std::string ToText(float value) {
    // Widening to double is exact, so floats share the same path and only the digit count differs.
    return generalText(static_cast<double>(value), 7);
}
std::string RoundTripText(double value) {
    return roundTripText(value, 15);
}
std::string RoundTripText(float value) {
    return roundTripText(value, 7);
}

std::string ToText(bool value) {
    return value ? "True" : "False";
}
// Each standard integer type has its own overload, since a missing one would make calls with that
// type ambiguous.
std::string ToText(int value) {
    return std::to_string(value);
}
std::string ToText(unsigned value) {
    return std::to_string(value);
}
std::string ToText(long value) {
    return std::to_string(value);
}
std::string ToText(unsigned long value) {
    return std::to_string(value);
}
std::string ToText(long long value) {
    return std::to_string(value);
}
std::string ToText(unsigned long long value) {
    return std::to_string(value);
}

bool TryParseInt(std::string_view s, int& out) {
    return parseInteger(s, out);
}
bool TryParseLong(std::string_view s, std::int64_t& out) {
    return parseInteger(s, out);
}
bool TryParseFloat(std::string_view s, float& out) {
    return parseReal(s, out);
}
bool TryParseDouble(std::string_view s, double& out) {
    return parseReal(s, out);
}

// Picks one to four bytes by size: U+20AC takes three and becomes E2 82 AC. Nothing is checked
// here, so surrogates must be replaced beforehand, as ToUtf8 does.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string HexUpper(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first, and leading zeros stay: 0x0A gives "0A".
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

}  // namespace engine
