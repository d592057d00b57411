/*
 * Expands "{index,width:format}" items in a text and formats single values. formatText copies the
 * literal text, parses each item and hands its argument to formatOne, which sends a letter
 * followed only by digits to standardFormat and any other non-empty format of a number to
 * customFormat. Apart from plain, integer and round-trip output, numbers are handled as decimal
 * digits plus a scale, the place of the decimal point counted from the first digit, and are
 * rounded in that form before being written. Bad input ends in std::invalid_argument.
 */
#include "engine/base/Format.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "engine/base/NumberText.h"
#include "engine/base/Text.h"

namespace engine {
namespace {

using detail::DecimalDigits;

constexpr int kMaxPrecision = 999;
// The parser in formatText tests this after every digit, so the running value stays below ten
// times the limit and cannot overflow an int; the width limit works the same way.
constexpr int kMaxIndex = 1000000;
constexpr int kMaxWidth = 1000000;

[[noreturn]] void fail(std::string_view context, const std::string& what) {
    std::string msg = "Format: " + what;
    if (!context.empty()) msg += " in \"" + std::string(context) + "\"";
    throw std::invalid_argument(msg);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Positions outside the stored digits read as '0', which supplies the zeros on both sides. For
// 0.05 (digit 5, scale -1) fixedText asks for position -1 first and gets the zero after the point.
char digitAt(const DecimalDigits& n, int i) {
    return i >= 0 && i < static_cast<int>(n.digits.size()) ? n.digits[i] : '0';
}

// Integer part (with "," every three digits when grouped) and exactly `decimals` decimals.
std::string fixedText(const DecimalDigits& n, int decimals, bool group) {
    std::string out;
    // A value that was rounded to zero loses its sign: -0.001 with "F2" is "0.00".
    if (n.negative && !n.IsZero()) out += '-';
    if (n.scale <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < n.scale; ++i) {
            out += digitAt(n, i);
            // Counts the integer digits still to come: in 1234 three are left after the 1, giving
            // "1,234". The test for more than 0 keeps a comma from following the last digit.
            int left = n.scale - 1 - i;
            if (group && left > 0 && left % 3 == 0) out += ',';
        }
    }
    if (decimals > 0) {
        out += '.';
        for (int j = 0; j < decimals; ++j) out += digitAt(n, n.scale + j);
    }
    return out;
}

std::string scientificText(DecimalDigits n, int precision, char e) {
    // One digit stands before the point, hence the extra one. The exponent must be taken after
    // this, since rounding can carry into a new leading digit: 9.99 with precision 1 becomes 1.0
    // with exponent 1.
    detail::RoundDigits(n, precision + 1);
    std::string out;
    if (n.negative && !n.IsZero()) out += '-';
    out += digitAt(n, 0);
    if (precision > 0) {
        out += '.';
        for (int j = 1; j <= precision; ++j) out += digitAt(n, j);
    }
    // The scale counts the digits before the point, so the first digit of 1234 (scale 4) has
    // exponent 3.
    int exp = n.IsZero() ? 0 : n.scale - 1;
    std::string digits = std::to_string(exp < 0 ? -exp : exp);
    out += e;
    out += exp < 0 ? '-' : '+';
    // The exponent has at least three digits: 5 is written as "005".
    out.append(digits.size() < 3 ? 3 - digits.size() : 0, '0');
    return out + digits;
}

// What the argument is, for the formats that care.
struct Number {
    enum class Kind { Int32, Int64, Double, Float } kind;
    std::int64_t i = 0;
    double d = 0.0;
    float f = 0.0f;

    bool IsInteger() const { return kind == Kind::Int32 || kind == Kind::Int64; }
    DecimalDigits Exact() const {
        if (IsInteger()) return detail::IntegerDigits(i);
        // Widening a float to double loses nothing, so these are the digits of the stored float
        // itself.
        return detail::ExactDigits(kind == Kind::Float ? static_cast<double>(f) : d);
    }
    std::string Plain() const {
        switch (kind) {
            case Kind::Int32:
            case Kind::Int64:
                return std::to_string(i);
            case Kind::Double:
                return ToText(d);
            case Kind::Float:
                return ToText(f);
        }
        return {};
    }
    // The round-trip form ("R").
    std::string RoundTrip() const {
        // standardFormat turns integers away from "R", so what is not a float here is a double.
        if (kind == Kind::Float) return RoundTripText(f);
        return RoundTripText(d);
    }
    // Custom patterns see 15 significant digits of a double and 7 of a float, then round again
    // to the pattern: 1.45 with "0.#" is 1.5, though the double lies below 1.45.
    DecimalDigits ForPattern() const {
        DecimalDigits n = Exact();
        if (kind == Kind::Double) detail::RoundDigits(n, 15);
        if (kind == Kind::Float) detail::RoundDigits(n, 7);
        return n;
    }
    // NaN and the infinities print as such whatever the format.
    bool NonFinite(std::string& out) const {
        double v = kind == Kind::Float ? static_cast<double>(f) : d;
        if (IsInteger() || std::isfinite(v)) return false;
        out = std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
        return true;
    }
};

std::string standardFormat(const Number& num, char letter, int precision, std::string_view spec,
                           std::string_view context) {
    // Clearing this bit makes an ASCII letter upper case; formatOne has checked that it is a
    // letter. The original case still matters later, for hex digits and the exponent mark.
    const char upper = static_cast<char>(letter & ~0x20);
    const bool integerOnly = upper == 'D' || upper == 'X';
    if (integerOnly && !num.IsInteger())
        fail(context, "format \"" + std::string(spec) + "\" needs an integer argument");
    if (upper == 'R' && num.IsInteger())
        fail(context, "format \"" + std::string(spec) + "\" needs a real argument");
    if (std::string_view("DXFNPEGR").find(upper) == std::string_view::npos)
        fail(context, "unknown format \"" + std::string(spec) + "\"");
    std::string special;
    // Comes after the checks above, so a wrong format fails for NaN just as it does for an
    // ordinary number.
    if (num.NonFinite(special)) return special;

    switch (upper) {
        case 'D': {
            // Negating as unsigned also works for the smallest int64, whose magnitude does not fit
            // a signed one. The precision counts digits without the sign: -5 with "D3" is "-005".
            std::string digits = std::to_string(num.i < 0 ? 0 - static_cast<std::uint64_t>(num.i)
                                                          : static_cast<std::uint64_t>(num.i));
            std::string out = num.i < 0 ? "-" : "";
            if (precision > static_cast<int>(digits.size())) out.append(precision - digits.size(), '0');
            return out + digits;
        }
        case 'X': {
            // A 32-bit argument is cut to 32 bits first, so -1 with "x" gives eight f's instead of
            // sixteen.
            std::uint64_t bits = num.kind == Number::Kind::Int32 ? static_cast<std::uint32_t>(num.i)
                                                                 : static_cast<std::uint64_t>(num.i);
            const char* hex = letter == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
            std::string digits;
            // Runs at least once, so that zero still gets a digit.
            do {
                digits.insert(digits.begin(), hex[bits & 0xF]);
                bits >>= 4;
            } while (bits);
            if (precision > static_cast<int>(digits.size())) digits.insert(0, precision - digits.size(), '0');
            return digits;
        }
        case 'F':
        case 'N': {
            int decimals = precision < 0 ? 2 : precision;
            DecimalDigits n = num.Exact();
            // The digits up to the last wanted decimal: 123.456 with "F2" has scale 3, keeps 3 + 2
            // digits and gives "123.46".
            detail::RoundDigits(n, n.scale + decimals);
            return fixedText(n, decimals, upper == 'N');
        }
        case 'P': {
            int decimals = precision < 0 ? 2 : precision;
            DecimalDigits n = num.Exact();
            // Multiplies by 100 by moving the point, without floating-point error: 0.125 with "P1"
            // is "12.5 %". Zero is left alone, because fixedText would write a digit for each
            // added place.
            if (!n.IsZero()) n.scale += 2;
            detail::RoundDigits(n, n.scale + decimals);
            return fixedText(n, decimals, true) + " %";
        }
        case 'E':
            return scientificText(num.Exact(), precision < 0 ? 6 : precision, letter);
        case 'G': {
            // "G" without a count and "G0" both mean the plain text.
            if (precision <= 0) return num.Plain();
            DecimalDigits n = num.Exact();
            detail::RoundDigits(n, precision);
            return detail::GeneralText(n, precision, letter == 'G' ? 'E' : 'e');
        }
        case 'R':
            return num.RoundTrip();
    }
    fail(context, "unknown format \"" + std::string(spec) + "\"");
}

// Splits a custom pattern at ';' outside quotes and escapes.
std::vector<std::string_view> sections(std::string_view spec) {
    // The result holds at least one section, perhaps an empty one, so customFormat can rely on
    // index 0. "0;;z" splits into "0", "" and "z".
    std::vector<std::string_view> out;
    size_t begin = 0;
    for (size_t i = 0; i < spec.size(); ++i) {
        char c = spec[i];
        if (c == '\\') {
            ++i;
        } else if (c == '\'' || c == '"') {
            size_t close = spec.find(c, i + 1);
            // A quote that is never closed runs to the end, and a ';' after it no longer splits.
            i = close == std::string_view::npos ? spec.size() : close;
        } else if (c == ';') {
            out.push_back(spec.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    out.push_back(spec.substr(begin));
    return out;
}

constexpr std::string_view kPerMille = "\xE2\x80\xB0";

// What analyse learns from one section. Positions count placeholders from the left: "0.00" has
// digitCount 3, decimalPos 1, firstZero 0 and lastZero 3 (one past the last zero).
struct Pattern {
    int digitCount = 0;   // all 0 and # placeholders
    int decimalPos = -1;  // placeholders before the decimal point
    // INT_MAX stands for no '0' at all, so no integer digit is forced.
    int firstZero = INT_MAX;
    int lastZero = 0;
    bool group = false;
    int scaleAdjust = 0;  // powers of ten from % (+2), per mille (+3) and trailing commas (-3 each)
};

Pattern analyse(std::string_view s, std::string_view spec, std::string_view context) {
    Pattern p;
    int commaPos = -1, commaCount = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        switch (c) {
            case '#':
                ++p.digitCount;
                break;
            case '0':
                if (p.firstZero == INT_MAX) p.firstZero = p.digitCount;
                ++p.digitCount;
                p.lastZero = p.digitCount;
                break;
            case '.':
                if (p.decimalPos < 0) p.decimalPos = p.digitCount;
                break;
            case ',':
                // Commas count only after a placeholder and before the point. Neighbouring ones
                // add up in commaCount; if a placeholder came in between, the earlier comma was
                // for grouping.
                if (p.digitCount > 0 && p.decimalPos < 0) {
                    if (commaPos >= 0) {
                        if (commaPos == p.digitCount) {
                            ++commaCount;
                            break;
                        }
                        p.group = true;
                    }
                    commaPos = p.digitCount;
                    commaCount = 1;
                }
                break;
            case '%':
                p.scaleAdjust += 2;
                break;
            case '\\':
                ++i;
                break;
            case '\'':
            case '"': {
                size_t close = s.find(c, i + 1);
                i = close == std::string_view::npos ? s.size() : close;
                break;
            }
            case 'E':
            case 'e': {
                // An 'e' is refused only when a '0' follows, directly or after a sign; elsewhere
                // it is literal text.
                size_t j = i + 1;
                if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < s.size() && s[j] == '0')
                    fail(context, "exponent patterns are not supported (\"" + std::string(spec) + "\")");
                break;
            }
            default:
                if (s.substr(i).starts_with(kPerMille)) {
                    p.scaleAdjust += 3;
                    // Steps over the rest of the sign's bytes; the loop adds the last step.
                    i += kPerMille.size() - 1;
                }
                break;
        }
    }
    if (p.decimalPos < 0) p.decimalPos = p.digitCount;
    if (commaPos >= 0) {
        // The last run of commas scales if it touches the point or the end, and groups otherwise.
        // "0,," has scaleAdjust -6 and prints 5000000 as "5"; "#,##0" turns grouping on.
        if (commaPos == p.decimalPos)
            p.scaleAdjust -= 3 * commaCount;
        else
            p.group = true;
    }
    return p;
}

std::string customFormat(const Number& num, std::string_view spec, std::string_view context) {
    std::string special;
    if (num.NonFinite(special)) return special;
    const DecimalDigits exact = num.ForPattern();
    std::vector<std::string_view> secs = sections(spec);
    // A missing or empty section falls back to the first one.
    auto pick = [&](size_t which) -> size_t {
        return which < secs.size() && !secs[which].empty() ? which : 0;
    };

    // Sections are for positive, negative and zero values, in that order.
    size_t section = pick(exact.IsZero() ? 2 : exact.negative ? 1 : 0);
    Pattern p;
    DecimalDigits n;
    // Repeats at most once: a value that rounds to zero moves to the zero section and starts again
    // from the unrounded digits, since that section may scale differently. With "0.0;;none", 0.01
    // prints "none".
    for (;;) {
        p = analyse(secs[section], spec, context);
        n = exact;
        if (!n.IsZero()) {
            n.scale += p.scaleAdjust;
            // Keeps as many decimals as there are placeholders after the point. 0.1234 with "0.0%"
            // gets scale 2, keeps 2 + 2 - 1 = 3 digits and prints "12.3%".
            detail::RoundDigits(n, n.scale + p.digitCount - p.decimalPos);
            // Rounded away to nothing: print as a zero.
            if (n.IsZero() && pick(2) != section) {
                section = pick(2);
                continue;
            }
        }
        break;
    }

    std::string_view s = secs[section];
    std::string out;
    // The negative section writes its own sign; zero never gets one.
    if (exact.negative && section == 0 && !n.IsZero()) out += '-';
    // The places that print even as zeros, counted from the point: leftwards in forcedInt,
    // rightwards and negative in forcedDec. "#00.0#" gives 2 and -1.
    const int forcedInt = p.firstZero < p.decimalPos ? p.decimalPos - p.firstZero : 0;
    const int forcedDec = p.lastZero > p.decimalPos ? p.decimalPos - p.lastZero : 0;  // <= 0
    // The place about to be written, counting down: 1 is the units, 0 the first decimal. Grouping,
    // forced zeros and the point all depend on it, so each digit placeholder must lower it even
    // when it prints nothing.
    int digPos = std::max(n.scale, p.decimalPos);
    // How many integer digits the number has beyond the placeholders, or lacks when negative. 1234
    // with "0" gives 3, so 1, 2 and 3 go out before the placeholder takes the 4; 7 with "000"
    // gives -2 and becomes "007".
    int adjust = n.scale - p.decimalPos;
    size_t k = 0;
    bool decimalWritten = false;
    // Returns '\0' once the stored digits run out; the caller then decides between a zero and
    // nothing.
    auto nextDigit = [&]() -> char { return k < n.digits.size() ? n.digits[k++] : '\0'; };
    auto afterIntDigit = [&]() {
        if (p.group && digPos > 1 && (digPos - 1) % 3 == 0) out += ',';
    };

    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        // Integer digits beyond the pattern's placeholders all go in front of the first one.
        if (adjust > 0 && (c == '#' || c == '0' || c == '.')) {
            while (adjust > 0) {
                char d = nextDigit();
                out += d ? d : '0';
                afterIntDigit();
                --digPos;
                --adjust;
            }
        }
        switch (c) {
            case '#':
            case '0': {
                char d;
                if (adjust < 0) {
                    ++adjust;
                    // The number does not reach up to this place. Decimal places pass the test as
                    // well, because forcedInt is at least 0, so 0.05 keeps the zero after its
                    // point even with "#.##".
                    d = digPos <= forcedInt ? '0' : '\0';
                } else {
                    d = nextDigit();
                    // Past the last stored digit only forced places are filled: 1.5 is "1.50" with
                    // "0.00" but "1.5" with "0.0#".
                    if (!d) d = digPos > forcedDec ? '0' : '\0';
                }
                if (d) {
                    out += d;
                    afterIntDigit();
                }
                --digPos;
                break;
            }
            case '.':
                if (digPos != 0 || decimalWritten) break;
                // The point appears only if a decimal will follow: with "0.##", 3 prints "3" and
                // 3.5 prints "3.5".
                if (forcedDec < 0 || (p.decimalPos < p.digitCount && k < n.digits.size())) {
                    out += '.';
                    decimalWritten = true;
                }
                break;
            // Already accounted for by analyse.
            case ',':
                break;
            case '\\':
                if (i + 1 < s.size()) out += s[++i];
                break;
            case '\'':
            case '"': {
                size_t close = s.find(c, i + 1);
                size_t end = close == std::string_view::npos ? s.size() : close;
                out.append(s, i + 1, end - i - 1);
                i = end;
                break;
            }
            default:
                out += c;
                break;
        }
    }
    return out;
}

std::string formatOne(const FormatArg& arg, std::string_view spec, std::string_view context) {
    const FormatArg::Value& v = arg.value();
    // Booleans and strings ignore the format, even one that would be an error for a number.
    if (auto* b = std::get_if<bool>(&v)) return ToText(*b);
    if (auto* str = std::get_if<std::string>(&v)) return *str;
    Number num{Number::Kind::Int32};
    if (auto* i32 = std::get_if<std::int32_t>(&v)) {
        num.i = *i32;
    } else if (auto* i64 = std::get_if<std::int64_t>(&v)) {
        num.kind = Number::Kind::Int64, num.i = *i64;
    } else if (auto* d = std::get_if<double>(&v)) {
        num.kind = Number::Kind::Double, num.d = *d;
    } else {
        num.kind = Number::Kind::Float, num.f = std::get<float>(v);
    }
    if (spec.empty()) return num.Plain();
    // A letter and an optional digit count is a standard format; anything else is a pattern.
    if (isLetter(spec[0]) && std::all_of(spec.begin() + 1, spec.end(), isDigit)) {
        // -1 means that no count was given, which lets each letter choose its own default.
        int precision = -1;
        if (spec.size() > 1) {
            // At most three digits get through, which also keeps std::stoi in range.
            if (spec.size() > 4) fail(context, "precision too large in format \"" + std::string(spec) + "\"");
            precision = std::stoi(std::string(spec.substr(1)));
            if (precision > kMaxPrecision)
                fail(context, "precision too large in format \"" + std::string(spec) + "\"");
        }
        return standardFormat(num, spec[0], precision, spec, context);
    }
    return customFormat(num, spec, context);
}

}  // namespace

std::string FormatValue(const FormatArg& arg, std::string_view format) {
    // With an empty context, error messages leave out the quoted text.
    return formatOne(arg, format, {});
}

namespace {

std::string formatText(std::string_view fmt, const std::vector<FormatArg>& args, bool keepMissing,
                       bool* missing) {
    std::string out;
    const size_t n = fmt.size();
    size_t i = 0;
    while (i < n) {
        char c = fmt[i];
        // Doubled braces stand for one literal brace. Only a '}' outside an item gets here, as an
        // item consumes its own.
        if (c == '}') {
            if (i + 1 < n && fmt[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            fail(fmt, "unmatched '}' at " + std::to_string(i));
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && fmt[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // Kept for the error messages and for copying the item unchanged when its argument is
        // missing.
        const size_t itemStart = i++;
        auto malformed = [&]() { fail(fmt, "malformed format item at " + std::to_string(itemStart)); };
        auto skipSpaces = [&]() {
            while (i < n && fmt[i] == ' ') ++i;
        };
        // An index is required, so "{}" and "{ 0}" are malformed.
        if (i >= n || !isDigit(fmt[i])) malformed();
        int index = 0;
        while (i < n && isDigit(fmt[i])) {
            index = index * 10 + (fmt[i++] - '0');
            if (index >= kMaxIndex) malformed();
        }
        skipSpaces();
        int width = 0;
        bool leftAlign = false;
        if (i < n && fmt[i] == ',') {
            ++i;
            skipSpaces();
            if (i < n && fmt[i] == '-') leftAlign = true, ++i;
            if (i >= n || !isDigit(fmt[i])) malformed();
            while (i < n && isDigit(fmt[i])) {
                width = width * 10 + (fmt[i++] - '0');
                if (width >= kMaxWidth) malformed();
            }
            skipSpaces();
        }
        std::string_view spec;
        if (i < n && fmt[i] == ':') {
            size_t specStart = ++i;
            // The first '}' ends the item and a '{' is refused, even inside quotes or after a
            // backslash, so a pattern cannot contain braces.
            while (i < n && fmt[i] != '}') {
                if (fmt[i] == '{') malformed();
                ++i;
            }
            spec = fmt.substr(specStart, i - specStart);
        }
        if (i >= n || fmt[i] != '}') malformed();
        ++i;
        // The flag is only ever set, so the caller must clear it beforehand. The item has been
        // parsed by now, so a malformed one throws even when its argument is missing.
        if (static_cast<size_t>(index) >= args.size() && keepMissing) {
            out.append(fmt, itemStart, i - itemStart);
            if (missing) *missing = true;
            continue;
        }
        if (static_cast<size_t>(index) >= args.size())
            fail(fmt, "argument " + std::to_string(index) + " is missing (" + std::to_string(args.size()) +
                          " given)");
        std::string text = formatOne(args[index], spec, fmt);
        // Negative when the text is wider than the field; it is then written in full, as width
        // never cuts.
        int pad = width - Utf16Length(text);
        if (pad > 0 && !leftAlign) out.append(pad, ' ');
        out += text;
        if (pad > 0 && leftAlign) out.append(pad, ' ');
    }
    return out;
}

}  // namespace

std::string Format(std::string_view fmt, const std::vector<FormatArg>& args) {
    return formatText(fmt, args, false, nullptr);
}

std::string FormatKeepingMissing(std::string_view fmt, const std::vector<FormatArg>& args, bool* missing) {
    // Only the items survive unchanged: "{{" still becomes "{", so the result is not always fit to
    // be formatted again.
    return formatText(fmt, args, true, missing);
}

}  // namespace engine
