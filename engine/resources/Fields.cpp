/*
 * Turns JSON values into the engine's field values and back, for the field traits declared in the
 * header. The reading functions check shape and key names as they go and throw FieldError at the
 * first mismatch, with a JSON pointer to the bad entry where one is known. Vectors and colours
 * share one reader, which fills a scratch list so that a throw leaves the caller's field as it
 * was. References inside a document are only parsed here into a RefSpec; finding the target is
 * left to the FieldContext. Template references are also loaded here, through the context or
 * directly from Resources.
 */
#include "engine/resources/Fields.h"

#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

namespace engine {

// Returns the new error rather than throwing it, so the caller writes the throw. Each level puts
// its step in front: a bad y in element 3 of a list of vectors starts as "/1" and becomes "/3/1".
FieldError FieldError::Below(std::string_view step, const std::exception& inner) {
    if (auto* f = dynamic_cast<const FieldError*>(&inner))
        return FieldError(f->what(), std::string(step) + f->where());
    // Other exceptions, such as those from the JSON library, carry no pointer, so the step alone
    // becomes the location.
    return FieldError(inner.what(), std::string(step));
}

namespace fields {
namespace {

// Integers pass as well as decimals; booleans and numeric texts do not.
float Number(const Json& j, std::string_view where) {
    if (!j.is_number()) throw FieldError("expected a number", std::string(where));
    return j.get<float>();
}

// [x, y(, z)] with `minSize`..`names.size()` entries, or {"x": .., "y": ..} with any of the names.
// Components not written keep their value in `out`.
void Components(const Json& j, std::initializer_list<const char*> names, size_t minSize, const char* what,
                std::vector<float>& out) {
    // Entries of `out` are matched to `names` by index, so the caller must size `out` to at least
    // the number of names.
    if (j.is_array()) {
        if (j.size() < minSize || j.size() > names.size()) throw FieldError(std::string("expected ") + what);
        for (size_t i = 0; i < j.size(); ++i) out[i] = Number(j[i], "/" + std::to_string(i));
        return;
    }
    if (j.is_object()) {
        // The object form has no minimum: `minSize` is not applied, and {} leaves every component
        // at its starting value.
        for (auto it = j.begin(); it != j.end(); ++it) {
            size_t i = 0;
            // The position of the key in `names` is its index in `out`; running off the end means
            // the key is unknown.
            for (const char* n : names) {
                if (it.key() == n) break;
                ++i;
            }
            if (i == names.size()) throw FieldError("unknown key \"" + it.key() + "\" in " + what);
            out[i] = Number(it.value(), "/" + it.key());
        }
        return;
    }
    throw FieldError(std::string("expected ") + what);
}

}  // namespace

Json Vector(std::initializer_list<float> v) {
    Json out = Json::array();
    for (float f : v) out.push_back(f);
    return out;
}

// With a base of (1, 2), {"y": 5} gives (1, 5), while [5] is refused because the array form needs
// both entries.
Vector2 ToVector2(const Json& j, Vector2 base) {
    std::vector<float> c{base.x, base.y};
    Components(j, {"x", "y"}, 2, "a Vector2 [x, y] or {\"x\", \"y\"}", c);
    return {c[0], c[1]};
}

Vector3 ToVector3(const Json& j, Vector3 base) {
    // A side-view game writes many 3D values as [x, y]: z keeps its default.
    std::vector<float> c{base.x, base.y, base.z};
    // A minimum of 2 lets z be left out: [4, 5] over a base of (1, 2, 3) gives (4, 5, 3).
    Components(j, {"x", "y", "z"}, 2, "a Vector3 [x, y, z] or {\"x\", \"y\", \"z\"}", c);
    return {c[0], c[1], c[2]};
}

Color ToColor(const Json& j) {
    if (j.is_string()) {
        Color c;
        const auto& text = j.get_ref<const std::string&>();
        // The leading "#" is required here, before the parser is asked, so a text without it is
        // refused whatever the parser would accept.
        if (!text.empty() && text[0] == '#' && Color::TryParseHex(text, c)) return c;
        throw FieldError("\"" + text + "\" is not a colour \"#rrggbb\" or \"#rrggbbaa\"");
    }
    if (j.is_array()) {
        // Alpha starts at 1, so [1, 0, 0] is opaque red. Only arrays get this far; a colour
        // written as an object is refused below.
        std::vector<float> c{0, 0, 0, 1};
        Components(j, {"r", "g", "b", "a"}, 3, "a colour [r, g, b(, a)]", c);
        return {c[0], c[1], c[2], c[3]};
    }
    throw FieldError("expected a colour \"#rrggbb[aa]\" or [r, g, b, a]");
}

// On null `out` is left untouched, so callers must look at the result before using it.
bool ToRefSpec(const Json& j, RefSpec& out) {
    if (j.is_null()) return false;
    if (!j.is_object() || !j.contains("ref"))
        throw FieldError("expected a reference {\"ref\": \"path\"} or null");
    // Clears what an earlier use left behind, since "component" may be absent and would otherwise
    // keep its old value.
    out = {};
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "ref") {
            if (!it.value().is_string()) throw FieldError("expected a path from the root", "/ref");
            out.path = it.value().get<std::string>();
        } else if (it.key() == "component") {
            // An empty name is refused because an empty `component` in RefSpec means none was
            // given. An empty "ref" is accepted, as it names the root.
            if (!it.value().is_string() || it.value().get_ref<const std::string&>().empty())
                throw FieldError("expected a component type name", "/component");
            out.component = it.value().get<std::string>();
        } else {
            throw FieldError("unknown key \"" + it.key() + "\" in a reference");
        }
    }
    return true;
}

// The result has no "ref" key, so ToRefSpec would refuse it: this output cannot be loaded back as
// a reference.
Json RefToJson(const SceneObject* target, const Component* component) {
    if (!target) return nullptr;
    // For reading only: a live object has no template path.
    Json out = {{"object", target->name()}, {"instanceId", target->GetInstanceID()}};
    if (component) out["component"] = component->GetType().name;
    return out;
}

// Keys are handed to the curve in the order written. One bad key rejects the whole list.
AnimationCurve ToCurve(const Json& j) {
    if (!j.is_array()) throw FieldError("expected a list of keys");
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& k = j[i];
        const std::string at = "/" + std::to_string(i);
        Keyframe key;
        if (k.is_array()) {
            // Three entries are refused because a single tangent would not say which side it
            // belongs to; the object form can give just one.
            if (k.size() != 2 && k.size() != 4)
                throw FieldError("expected [time, value] or [time, value, in, out]", at);
            key.time = Number(k[0], at + "/0");
            key.value = Number(k[1], at + "/1");
            if (k.size() == 4) {
                key.inTangent = Number(k[2], at + "/2");
                key.outTangent = Number(k[3], at + "/3");
            }
        } else if (k.is_object()) {
            // Checked before the loop because the loop only sees keys that are present and could
            // not notice a missing one.
            if (!k.contains("time") || !k.contains("value"))
                throw FieldError("a key needs \"time\" and \"value\"", at);
            for (auto it = k.begin(); it != k.end(); ++it) {
                const std::string here = at + "/" + it.key();
                if (it.key() == "time")
                    key.time = Number(it.value(), here);
                else if (it.key() == "value")
                    key.value = Number(it.value(), here);
                else if (it.key() == "inTangent")
                    key.inTangent = Number(it.value(), here);
                else if (it.key() == "outTangent")
                    key.outTangent = Number(it.value(), here);
                else
                    throw FieldError("unknown key \"" + it.key() + "\" in a curve key", at);
            }
        } else {
            throw FieldError("expected a key [time, value] or {\"time\", \"value\"}", at);
        }
        keys.push_back(key);
    }
    return AnimationCurve(std::move(keys));
}

Json CurveToJson(const AnimationCurve& c) {
    Json out = Json::array();
    for (const Keyframe& k : c.keys()) {
        // These test whether a tangent is set, not its value: a tangent of 0 is still written out.
        if (!k.inTangent && !k.outTangent) {
            out.push_back(Vector({k.time, k.value}));
        } else if (k.inTangent && k.outTangent) {
            out.push_back(Vector({k.time, k.value, *k.inTangent, *k.outTangent}));
        } else {
            // With only one tangent set, the array form cannot tell which it is, so the key is
            // written as an object with names.
            Json key = {{"time", k.time}, {"value", k.value}};
            if (k.inTangent) key["inTangent"] = *k.inTangent;
            if (k.outTangent) key["outTangent"] = *k.outTangent;
            out.push_back(std::move(key));
        }
    }
    return out;
}

std::string EnumNamesText(const std::vector<std::string_view>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) out += ", ";
        out += names[i];
    }
    return out;
}

}  // namespace fields

// The path alone decides the output, so a reference whose template failed to load still writes its
// path.
Json FieldTraits<TemplateRef>::ToJson(const TemplateRef& v) {
    if (v.path().empty()) return nullptr;
    return {{"template", v.path()}};
}

void FieldTraits<TemplateRef>::FromJson(TemplateRef& v, const Json& j, FieldContext* ctx) {
    if (j.is_null()) {
        v = {};
        return;
    }
    if (!j.is_object() || !j.contains("template"))
        throw FieldError("expected a template reference {\"template\": \"path\"} or null");
    // "template" is known to be present by now, so this loop only has to turn away extra keys such
    // as misspelt ones.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "template")
            throw FieldError("unknown key \"" + it.key() + "\" in a template reference");
    const Json& p = j["template"];
    if (!p.is_string() || p.get_ref<const std::string&>().empty())
        throw FieldError("expected a resource path", "/template");
    std::string path = p.get<std::string>();
    // The path stays even when the template cannot be had.
    v = TemplateRef(path, nullptr);
    // If resolving throws, this assignment never happens and the value set just above, a path with
    // a null template, is what remains while the error travels on.
    v = TemplateRef(path, ctx ? ctx->ResolveTemplate(path) : Resources::Load<Template>(path));
}

}  // namespace engine
