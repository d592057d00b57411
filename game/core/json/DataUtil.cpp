/*
 * Reads typed values out of JSON objects and splits text cells into lists and vectors. The getters
 * go through Find, which treats a missing key and a null alike, and mostly convert by way of the
 * value's text form. Two policies for bad text live side by side: the number getters fall back to
 * the default and the vector parsers log and give zero, while the list parsers and ParseFloat
 * throw through Checked.
 */
#include "game/core/json/DataUtil.h"

#include "game/core/base/Errors.h"
#include "game/core/base/MyDebug.h"
#include "game/core/base/NumberParse.h"
#include "game/core/json/TextForm.h"

namespace {

// The value under the key, or nullptr when the map, the key or the value is absent.
const Json* Find(const Json& dic, const std::string& key) {
    // The map itself may be null, as TryGetDictionary returns for a missing key, so nested reads
    // can be chained without a test in between.
    if (!dic.is_object()) return nullptr;
    auto it = dic.find(key);
    if (it == dic.end() || it->is_null()) return nullptr;
    // Points into dic, so it is good only while dic lives and stays unchanged.
    return &*it;
}

// Gives one piece more than there are separators: "a,,b" yields "a", "" and "b", and an empty text
// yields one empty piece. The pieces are views into s and must not outlive it.
std::vector<std::string_view> Pieces(std::string_view s, char split) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        std::size_t at = s.find(split, start);
        out.push_back(s.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

template <typename T>
T Checked(const KV::NumberParse::Result<T>& r, std::string_view text) {
    // Overflow is tested first because ok() is false for it too, and it would otherwise be
    // reported as a format error.
    if (r.status == KV::NumberParse::Status::Overflow)
        throw KV::OverflowError("Value was either too large or too small: \"" + std::string(text) + "\"");
    if (!r.ok())
        throw KV::FormatError("Input string was not in a correct format: \"" + std::string(text) + "\"");
    return r.value;
}

std::string_view StripBrackets(std::string_view s) {
    // Only a leading "(" starts the stripping; it then removes any run of either bracket at both
    // ends. "((1,2))" becomes "1,2", "1,2)" stays as it is, and "()" becomes empty, which
    // ReadFloats refuses.
    if (s.empty() || s.front() != '(') return s;
    while (!s.empty() && (s.front() == '(' || s.front() == ')')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == '(' || s.back() == ')')) s.remove_suffix(1);
    return s;
}

// The first n comma pieces as floats; false when there are fewer or one does not read.
bool ReadFloats(std::string_view valStr, float* out, std::size_t n) {
    std::string_view s = StripBrackets(valStr);
    if (s.empty()) return false;
    auto pieces = Pieces(s, ',');
    if (pieces.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        auto r = KV::NumberParse::Float(pieces[i]);
        // Earlier elements of out are already written when a later piece fails, so callers use the
        // array only after true.
        if (!r.ok()) return false;
        out[i] = r.value;
    }
    return true;
}

}  // namespace

int DataUtil::TryGetInt(const Json& dic, const std::string& key, int defaultVal) {
    const Json* v = Find(dic, key);
    if (!v) return defaultVal;
    auto r = KV::NumberParse::Int32(KV::TextForm::Of(*v));
    return r.ok() ? r.value : defaultVal;
}

float DataUtil::TryGetFloat(const Json& dic, const std::string& key, float defaultVal) {
    const Json* v = Find(dic, key);
    if (!v) return defaultVal;
    auto r = KV::NumberParse::Float(KV::TextForm::Of(*v));
    return r.ok() ? r.value : defaultVal;
}

double DataUtil::TryGetDouble(const Json& dic, const std::string& key, double defaultVal) {
    const Json* v = Find(dic, key);
    if (!v) return defaultVal;
    // A stored double is returned directly, so it loses no digits on the way through text.
    if (v->is_number_float()) return v->get<double>();
    auto r = KV::NumberParse::Double(KV::TextForm::Of(*v));
    return r.ok() ? r.value : defaultVal;
}

std::string DataUtil::TryGetString(const Json& dic, const std::string& key, const std::string& defaultVal) {
    const Json* v = Find(dic, key);
    return v ? KV::TextForm::Of(*v) : defaultVal;
}

Json DataUtil::TryGetDictionary(const Json& dic, const std::string& key) {
    const Json* v = Find(dic, key);
    // Returns a copy of the whole object, so changes to the result do not reach dic.
    return v && v->is_object() ? *v : Json();
}

engine::Vector3 DataUtil::TryGetVector3(const Json& dic, const std::string& key, engine::Vector3 defaultVal) {
    const Json* v = Find(dic, key);
    // The default covers an absent key or null only; text that does not read takes the zero vector
    // of ParseVector3.
    return v ? ParseVector3(KV::TextForm::Of(*v)) : defaultVal;
}

engine::Vector3 DataUtil::TryGetVector2(const Json& dic, const std::string& key, engine::Vector3 defaultVal) {
    const Json* v = Find(dic, key);
    if (!v) return {defaultVal.x, defaultVal.y, 0.0f};
    return engine::Vector3(ParseVector2(KV::TextForm::Of(*v)));
}

engine::Vector3 DataUtil::ParseVector3(std::string_view valStr) {
    float f[3];
    if (ReadFloats(valStr, f, 3)) return {f[0], f[1], f[2]};
    MyDebug::Debug::LogError("ParseVector3 error :" + std::string(valStr));
    return engine::Vector3::Zero();
}

engine::Vector2 DataUtil::ParseVector2(std::string_view valStr) {
    float f[2];
    if (ReadFloats(valStr, f, 2)) return {f[0], f[1]};
    MyDebug::Debug::LogError("ParseVector2 error :" + std::string(valStr));
    return engine::Vector2::Zero();
}

std::vector<int> DataUtil::ParseIntList(std::string_view str, char split) {
    std::vector<int> out;
    // One bad piece throws away the whole list: "1,2,3" gives three numbers, "1,x,3" gives none.
    for (auto piece : Pieces(str, split)) out.push_back(Checked(KV::NumberParse::Int32(piece), piece));
    return out;
}

std::vector<float> DataUtil::ParseFloatList(std::string_view str, char split) {
    std::vector<float> out;
    for (auto piece : Pieces(str, split)) out.push_back(Checked(KV::NumberParse::Float(piece), piece));
    return out;
}

std::vector<std::string> DataUtil::ParseStringList(std::string_view str, char split) {
    std::vector<std::string> out;
    // Each piece is copied into its own string, so the result does not depend on the caller's
    // text.
    for (auto piece : Pieces(str, split)) out.emplace_back(piece);
    return out;
}

float DataUtil::ParseFloat(std::string_view _value) {
    if (_value.empty()) return 0.0f;
    std::size_t percent = _value.find('%');
    if (percent != std::string_view::npos) {
        // Whatever follows the first "%" is ignored, so "12.5% off" gives 0.125. A lone "%" leaves
        // an empty number, which goes to Checked and does not count as the empty text above.
        std::string_view number = _value.substr(0, percent);
        return Checked(KV::NumberParse::Float(number), number) / 100.0f;
    }
    return Checked(KV::NumberParse::Float(_value), _value);
}
