/*
 * Reads JSON text into a Json value and writes one back as compact text. Reader descends
 * recursively with one shared position, and the first false travels up through every level, which
 * makes Deserialize return null. Write walks the value the same way and appends to a single
 * string. Both sides agree on how numbers are told apart: a point in the text means a double, so
 * the writer takes care to put one into exponent forms.
 */
#include "game/core/json/KVJsonHelper.h"

#include <cmath>

#include "engine/base/Text.h"
#include "game/core/base/NumberParse.h"
#include "game/core/json/JsonHelper.h"
#include "game/core/json/TextForm.h"

namespace {

// Deeper nesting than any table or message has; refusing it keeps the reader off the stack's end.
constexpr int kMaxDepth = 512;

// A cursor over the text. Object, Array, String and Number expect to stand on their first
// character, already checked by the caller, and on success leave the position just behind their
// last. After a false the position and the output are unfinished and not used again. The text is
// only viewed, so it must outlive the reader.
class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}

    bool Value(Json& out, int depth) {
        SkipBlanks();
        // The outermost value has depth 0 and each container adds 1, so a value inside 512
        // containers is still read and one inside 513 is refused.
        if (pos_ >= s_.size() || depth > kMaxDepth) return false;
        char c = s_[pos_];
        switch (c) {
            case '{':
                return Object(out, depth);
            case '[':
                return Array(out, depth);
            case '"': {
                std::string text;
                if (!String(text)) return false;
                out = std::move(text);
                return true;
            }
            case 't':
                return Word("true", out, Json(true));
            case 'f':
                return Word("false", out, Json(false));
            case 'n':
                return Word("null", out, Json(nullptr));
            default:
                if (c == '-' || (c >= '0' && c <= '9')) return Number(out);
                return false;
        }
    }

private:
    void SkipBlanks() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }

    bool Word(std::string_view word, Json& out, Json value) {
        // Near the end of the text substr gives a shorter piece, which simply compares unequal.
        // What follows the word is left to the caller: in "[truex]" the array then meets "x" where
        // it needs a comma or bracket and fails.
        if (s_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        out = std::move(value);
        return true;
    }

    bool Object(Json& out, int depth) {
        ++pos_;
        out = Json::object();
        SkipBlanks();
        // The empty object is settled here because the loop insists on a key. For the same reason
        // a trailing comma, as in {"a":1,}, is refused.
        if (pos_ < s_.size() && s_[pos_] == '}') {
            ++pos_;
            return true;
        }
        while (true) {
            SkipBlanks();
            std::string key;
            if (pos_ >= s_.size() || s_[pos_] != '"' || !String(key)) return false;
            SkipBlanks();
            if (pos_ >= s_.size() || s_[pos_] != ':') return false;
            ++pos_;
            Json value;
            if (!Value(value, depth + 1)) return false;
            // Assignment by key means that a repeated key keeps its last value: {"a":1,"a":2}
            // gives 2 for "a".
            out[key] = std::move(value);
            SkipBlanks();
            if (pos_ >= s_.size()) return false;
            if (s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (s_[pos_] != '}') return false;
            ++pos_;
            return true;
        }
    }

    bool Array(Json& out, int depth) {
        ++pos_;
        out = Json::array();
        SkipBlanks();
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return true;
        }
        while (true) {
            Json value;
            // After a comma this must find another value, so "[1,]" fails when Value meets the
            // bracket.
            if (!Value(value, depth + 1)) return false;
            out.push_back(std::move(value));
            SkipBlanks();
            if (pos_ >= s_.size()) return false;
            if (s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (s_[pos_] != ']') return false;
            ++pos_;
            return true;
        }
    }

    // Reads four hex digits as a number from 0 to 65535, or gives -1 for a short or bad group. For
    // "00e9" the value runs 0, 0, 14, 14 * 16 + 9 = 233.
    int Hex4() {
        if (pos_ + 4 > s_.size()) return -1;
        int v = 0;
        for (int k = 0; k < 4; ++k) {
            char c = s_[pos_ + k];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) return -1;
            v = v * 16 + d;
        }
        // The position moves only after all four digits were good, so a failed call consumes
        // nothing.
        pos_ += 4;
        return v;
    }

    // Appends the decoded text to out and stops behind the closing quote. Bytes outside escapes
    // are copied unchanged, so UTF-8 text passes through.
    bool String(std::string& out) {
        ++pos_;
        while (pos_ < s_.size()) {
            char c = s_[pos_++];
            if (c == '"') return true;
            // The cast is needed where char is signed: bytes of multi-byte UTF-8 characters would
            // be negative there and be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) return false;
            char e = s_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    int u = Hex4();
                    if (u < 0) return false;
                    std::uint32_t cp = static_cast<std::uint32_t>(u);
                    if (u >= 0xD800 && u <= 0xDBFF && s_.substr(pos_, 2) == "\\u") {
                        std::size_t save = pos_;
                        pos_ += 2;
                        int lo = Hex4();
                        if (lo >= 0xDC00 && lo <= 0xDFFF)
                            cp = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                        else
                            pos_ = save;  // the next escape stands on its own
                    }
                    // A lone surrogate has no UTF-8 form.
                    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
                    engine::AppendUtf8(out, static_cast<char32_t>(cp));
                    break;
                }
                default:
                    return false;
            }
        }
        // The text ended before a closing quote.
        return false;
    }

    // First walks over the number by the JSON grammar, then converts exactly the characters it
    // covered. This keeps out forms that a number parser might accept but JSON does not, such as a
    // leading "+" or "1." without digits.
    bool Number(Json& out) {
        std::size_t start = pos_;
        auto digits = [&] {
            std::size_t d = pos_;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
            return pos_ - d;
        };
        if (s_[pos_] == '-') ++pos_;
        // A leading zero stands alone: from "012" only "0" is taken, and inside a container the
        // "1" that follows makes the read fail.
        if (pos_ < s_.size() && s_[pos_] == '0')
            ++pos_;
        else if (digits() == 0)
            return false;
        bool fraction = false;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            fraction = true;
            if (digits() == 0) return false;
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (digits() == 0) return false;
        }
        std::string_view word = s_.substr(start, pos_ - start);
        if (fraction) {
            // Only a point selects a double, so "1.0" stays a double and "1" an integer. A number
            // that has the right form but does not convert becomes 0 and the read goes on.
            auto r = KV::NumberParse::Double(word);
            out = r.ok() ? r.value : 0.0;
        } else {
            auto r = KV::NumberParse::Int64(word);
            out = r.ok() ? r.value : std::int64_t{0};
        }
        return true;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

// Used for keys and string values alike. Escapes quotes, backslashes and control characters, which
// the reader would otherwise refuse or misread; all other bytes, UTF-8 included, are copied as
// they are.
void WriteString(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static constexpr char kDigits[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kDigits[(c >> 4) & 0xF];
                    out += kDigits[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// The reader takes a number without "." for an integer and "1E+20" for no integer at all; a point
// in the mantissa keeps the value.
std::string WithPoint(std::string text) {
    std::size_t e = text.find('E');
    // "1E+20" becomes "1.0E+20", while "1.5E-7" has its point already. Text without an exponent is
    // left alone, so a double written as "12" reads back as an integer.
    if (e != std::string::npos && text.find('.') == std::string::npos) text.insert(e, ".0");
    return text;
}

// The 15-digit form, unless that reads back as no finite number or one of another class: rounding
// carries the largest doubles past the range and the smallest normal ones below it. Those get the
// shortest text that reads back as the value itself.
std::string DoubleText(double d) {
    // For the largest double, 1.7976931348623157E+308, fifteen digits round up to
    // 1.79769313486232E+308, which is past the range; such a value takes the longer text below.
    std::string text = WithPoint(KV::TextForm::G15(d));
    auto back = KV::NumberParse::Double(text);
    // Comparing the class catches a normal number that reads back as a subnormal one. A difference
    // in the last digits alone is accepted, so the short form does not promise the exact same
    // value.
    if (back.ok() && std::isfinite(back.value) && std::fpclassify(back.value) == std::fpclassify(d))
        return text;
    return WithPoint(engine::RoundTripText(d));
}

// Appends v to out and calls itself for the members of arrays and objects. No blanks or line
// breaks are written; FormatJson adds them for people.
void Write(std::string& out, const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            out += "null";
            break;
        case Json::value_t::boolean:
            out += v.get<bool>() ? "true" : "false";
            break;
        case Json::value_t::number_integer:
            out += std::to_string(v.get<std::int64_t>());
            break;
        case Json::value_t::number_unsigned:
            out += std::to_string(v.get<std::uint64_t>());
            break;
        case Json::value_t::number_float: {
            double d = v.get<double>();
            // JSON has no spelling for NaN or infinity, and the reader would refuse the whole text
            // over one, so null takes their place.
            if (!std::isfinite(d)) {
                out += "null";
                break;
            }
            out += DoubleText(d);
            break;
        }
        case Json::value_t::string:
            WriteString(out, v.get_ref<const std::string&>());
            break;
        case Json::value_t::array: {
            out += '[';
            // The comma goes before each item but the first, which leaves none at the end and
            // turns an empty array into "[]".
            bool first = true;
            for (const auto& item : v) {
                if (!first) out += ',';
                first = false;
                Write(out, item);
            }
            out += ']';
            break;
        }
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : v.items()) {
                if (!first) out += ',';
                first = false;
                WriteString(out, key);
                out += ':';
                Write(out, item);
            }
            out += '}';
            break;
        }
        // Bytes are written as an array of numbers from 0 to 255, so they read back as an ordinary
        // array and not as binary.
        case Json::value_t::binary: {
            out += '[';
            bool first = true;
            for (std::uint8_t b : v.get_binary()) {
                if (!first) out += ',';
                first = false;
                out += std::to_string(b);
            }
            out += ']';
            break;
        }
    }
}

}  // namespace

Json KVJsonHelper::Deserialize(std::string_view json) {
    Json out;
    Reader reader(json);
    // A failed read may leave out half filled, so null is returned in its place. Callers cannot
    // tell this from the text "null". Reading stops after the first complete value, and text
    // behind it is not looked at.
    if (!reader.Value(out, 0)) return nullptr;
    return out;
}

std::string KVJsonHelper::Serialize(const Json& obj) {
    std::string out;
    Write(out, obj);
    return out;
}

std::string KVJsonHelper::FormatJson(std::string_view str) {
    return JsonHelper::FormatJson(str);
}
