/*
 * Converts sprite references, rectangles, gradients and value ranges between JSON and their
 * in-memory types, and evaluates gradients. Each reader checks the shape of its input and throws
 * FieldError on a mismatch, assigning the target only once everything has parsed, so a failed read
 * leaves the old value. Writers choose the shortest form the matching reader accepts, such as one
 * number for a range whose ends are equal.
 */
#include "engine/render/RenderFields.h"

#include <algorithm>

namespace engine {
namespace {
// A missing key, a non-string and an empty string all fail alike, with the key as the error's
// path, for example "/atlas".
std::string TextAt(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        throw FieldError(std::string("expected a resource path or name"), std::string("/") + key);
    return it->get<std::string>();
}
}  // namespace

Gradient::Gradient(std::vector<Key> keys) : keys_(std::move(keys)) {
    // Evaluate relies on ascending times. The stable sort keeps keys of equal time in the order
    // given, which makes a hard colour step possible: with red then blue at 0.5, the colour
    // arrives at red and continues from blue.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

Color Gradient::Evaluate(float t) const {
    if (keys_.empty()) return Color::White();
    // Times up to the first key hold its colour; the negated comparison sends NaN here too.
    if (!(t > keys_.front().time)) return keys_.front().color;
    for (size_t i = 1; i < keys_.size(); ++i)
        if (t <= keys_[i].time) {
            const Key& a = keys_[i - 1];
            const Key& b = keys_[i];
            const float span = b.time - a.time;
            // Blends by the position between the two surrounding keys: for keys at 0.2 and 0.6, t
            // = 0.3 gives a quarter of the way from a to b.
            return span > 0 ? Color::LerpUnclamped(a.color, b.color, (t - a.time) / span) : b.color;
        }
    return keys_.back().color;
}

Json FieldTraits<SpriteRef>::ToJson(const SpriteRef& v) {
    // The atlas is tested first, so it wins over a texture; a reference with neither is written as
    // null, which FromJson reads back as an empty reference.
    if (!v.atlas().empty()) return Json{{"atlas", v.atlas()}, {"sprite", v.name()}};
    if (!v.texture().empty()) return Json{{"texture", v.texture()}};
    return nullptr;
}

void FieldTraits<SpriteRef>::FromJson(SpriteRef& v, const Json& j, FieldContext*) {
    if (j.is_null()) {
        v = SpriteRef();
    } else if (j.is_object() && j.contains("atlas")) {
        // The exact size check rejects extra keys, so a misspelt or stray entry is reported
        // instead of being ignored.
        if (j.size() != 2 || !j.contains("sprite"))
            throw FieldError("expected {\"atlas\": path, \"sprite\": name}");
        v = SpriteRef::InAtlas(TextAt(j, "atlas"), TextAt(j, "sprite"));
    } else if (j.is_object() && j.contains("texture") && j.size() == 1) {
        v = SpriteRef::OfTexture(TextAt(j, "texture"));
    } else {
        throw FieldError("expected {\"atlas\": path, \"sprite\": name}, {\"texture\": path} or null");
    }
}

void FieldTraits<Rect>::FromJson(Rect& v, const Json& j, FieldContext*) {
    // The size is checked before the elements, and all four must be numbers before any is read.
    if (!j.is_array() || j.size() != 4 ||
        !std::all_of(j.begin(), j.end(), [](const Json& x) { return x.is_number(); }))
        throw FieldError("expected [x, y, width, height]");
    v = Rect(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>());
}

Json FieldTraits<Gradient>::ToJson(const Gradient& v) {
    Json out = Json::array();
    // Keys come out in sorted order, which may differ from the order they were read in.
    for (const auto& k : v.keys()) out.push_back(Json{k.time, FieldTraits<Color>::ToJson(k.color)});
    return out;
}

void FieldTraits<Gradient>::FromJson(Gradient& v, const Json& j, FieldContext*) {
    if (!j.is_array()) throw FieldError("expected a list of [time, colour] keys");
    std::vector<Gradient::Key> keys;
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& k = j[i];
        // Error paths name the failing part: a malformed third key is reported at "/2", and a bad
        // colour inside it at "/2/1".
        const std::string at = "/" + std::to_string(i);
        if (!k.is_array() || k.size() != 2 || !k[0].is_number())
            throw FieldError("expected [time, colour]", at);
        try {
            keys.push_back({k[0].get<float>(), fields::ToColor(k[1])});
        } catch (const std::exception& e) {
            throw FieldError::Below(at + "/1", e);
        }
    }
    v = Gradient(std::move(keys));
}

Json FieldTraits<FloatRange>::ToJson(const FloatRange& v) {
    // Equal ends collapse to a single number, which reads back as a range with both ends the same.
    if (v.min == v.max) return v.min;
    return Json{v.min, v.max};
}

void FieldTraits<FloatRange>::FromJson(FloatRange& v, const Json& j, FieldContext*) {
    if (j.is_number()) {
        v = FloatRange(j.get<float>());
    } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        v = FloatRange(j[0].get<float>(), j[1].get<float>());
    } else {
        throw FieldError("expected a number or [min, max]");
    }
}

Json FieldTraits<ColorRange>::ToJson(const ColorRange& v) {
    if (v.min == v.max) return FieldTraits<Color>::ToJson(v.min);
    return Json{{"min", FieldTraits<Color>::ToJson(v.min)}, {"max", FieldTraits<Color>::ToJson(v.max)}};
}

void FieldTraits<ColorRange>::FromJson(ColorRange& v, const Json& j, FieldContext*) {
    // An object always means a range here; every other form is handed to ToColor as a single
    // colour.
    if (j.is_object()) {
        if (j.size() != 2 || !j.contains("min") || !j.contains("max"))
            throw FieldError("expected a colour or {\"min\": colour, \"max\": colour}");
        Color lo, hi;
        // Each end has its own try block so that the error path tells which of the two colours was
        // bad.
        try {
            lo = fields::ToColor(j["min"]);
        } catch (const std::exception& e) {
            throw FieldError::Below("/min", e);
        }
        try {
            hi = fields::ToColor(j["max"]);
        } catch (const std::exception& e) {
            throw FieldError::Below("/max", e);
        }
        v = ColorRange(lo, hi);
    } else {
        v = ColorRange(fields::ToColor(j));
    }
}

}  // namespace engine
