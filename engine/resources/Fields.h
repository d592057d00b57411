#pragma once
// Field kinds beyond numbers, bools and texts: vectors, rotations, colours, enums by name, lists,
// curves, references inside a template and references to other templates. A component that
// registers such fields includes this header.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Json.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/resources/AnimationCurve.h"
#include "engine/resources/EnumNames.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class Template;

// A field value that does not fit. `where` is a JSON pointer below the field ("/2/x") for values
// inside lists and objects.
class FieldError : public std::invalid_argument {
public:
    explicit FieldError(const std::string& message, std::string where = {})
        : std::invalid_argument(message), where_(std::move(where)) {}
    const std::string& where() const { return where_; }
    // The same problem seen from one level up (`step` is "/3" or "/key").
    static FieldError Below(std::string_view step, const std::exception& inner);

private:
    std::string where_;
};

// {"ref": "gun/firePos", "component": "SpriteRenderer"}: a path from the template root ("" is the
// root; in a scene the first step names a root object) and optionally a component type.
struct RefSpec {
    std::string path;
    std::string component;  // empty: none given
};

// What field conversion needs besides the value: resolving references while a template or scene
// is instanced or checked, and remapping them while a live tree is cloned.
struct FieldContext {
public:
    virtual ~FieldContext() = default;
    // True while a template is only being checked: references are validated and come out empty.
    virtual bool Checking() const { return false; }
    // These throw FieldError when the reference does not resolve.
    virtual SceneObject* ResolveObject(const RefSpec& ref) = 0;
    virtual Component* ResolveComponent(const RefSpec& ref, const TypeInfo& wanted) = 0;
    virtual std::shared_ptr<const Template> ResolveTemplate(const std::string& path) = 0;
    // While cloning: the clone of an object inside the cloned tree, anything else unchanged.
    virtual Object* Remap(Object* original) { return original; }
};

namespace fields {
Json Vector(std::initializer_list<float> v);
// Components the value does not write keep the ones of `base`.
Vector2 ToVector2(const Json& j, Vector2 base = {});
Vector3 ToVector3(const Json& j, Vector3 base = {});
Color ToColor(const Json& j);
// null gives false; a value that is neither null nor a reference throws.
bool ToRefSpec(const Json& j, RefSpec& out);
Json RefToJson(const SceneObject* target, const Component* component);
AnimationCurve ToCurve(const Json& j);
Json CurveToJson(const AnimationCurve& c);
std::string EnumNamesText(const std::vector<std::string_view>& names);
}  // namespace fields

// ---- plain value kinds -----------------------------------------------------------------------

// Values copied by assignment when a live object is cloned (exact, unlike a trip through JSON).
template <typename T>
struct AssignCopy {
    static void Copy(T& to, const T& from, FieldContext*) { to = from; }
};

// [x, y(, z)] or {"x": .., "y": ..}: components left out keep the field's default value.
template <>
struct FieldTraits<Vector2> : AssignCopy<Vector2> {
    static const char* Kind() { return "Vector2"; }
    static Json ToJson(const Vector2& v) { return fields::Vector({v.x, v.y}); }
    static void FromJson(Vector2& v, const Json& j, FieldContext*) { v = fields::ToVector2(j, v); }
};

template <>
struct FieldTraits<Vector3> : AssignCopy<Vector3> {
    static const char* Kind() { return "Vector3"; }
    static Json ToJson(const Vector3& v) { return fields::Vector({v.x, v.y, v.z}); }
    static void FromJson(Vector3& v, const Json& j, FieldContext*) { v = fields::ToVector3(j, v); }
};

// Written as Euler degrees [x, y, z].
template <>
struct FieldTraits<Quaternion> : AssignCopy<Quaternion> {
    static const char* Kind() { return "Quaternion"; }
    static Json ToJson(const Quaternion& q) {
        Vector3 e = q.EulerAngles();
        return fields::Vector({e.x, e.y, e.z});
    }
    static void FromJson(Quaternion& q, const Json& j, FieldContext*) {
        q = Quaternion::Euler(fields::ToVector3(j));
    }
};

// "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
template <>
struct FieldTraits<Color> : AssignCopy<Color> {
    static const char* Kind() { return "Color"; }
    static Json ToJson(const Color& c) { return fields::Vector({c.r, c.g, c.b, c.a}); }
    static void FromJson(Color& c, const Json& j, FieldContext*) { c = fields::ToColor(j); }
};

// A list of keys: [time, value], [time, value, inTangent, outTangent] or
// {"time", "value", "inTangent", "outTangent"}.
template <>
struct FieldTraits<AnimationCurve> : AssignCopy<AnimationCurve> {
    static const char* Kind() { return "AnimationCurve"; }
    static Json ToJson(const AnimationCurve& c) { return fields::CurveToJson(c); }
    static void FromJson(AnimationCurve& c, const Json& j, FieldContext*) { c = fields::ToCurve(j); }
};

// ---- enums by name -----------------------------------------------------------------------------

// An enum whose names are given (engine/resources/EnumNames.h) is a field kind.
template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::values;
};

template <typename E>
struct FieldTraits<E, std::enable_if_t<NamedEnum<E>>> : AssignCopy<E> {
    static const char* Kind() { return "enum"; }
    static Json ToJson(const E& v) {
        for (const auto& [value, name] : EnumNames<E>::values)
            if (value == v) return name;
        return static_cast<std::underlying_type_t<E>>(v);  // a value without a name stays a number
    }
    static void FromJson(E& v, const Json& j, FieldContext*) {
        if (j.is_string()) {
            const auto& text = j.get_ref<const std::string&>();
            for (const auto& [value, name] : EnumNames<E>::values)
                if (text == name) {
                    v = value;
                    return;
                }
            std::vector<std::string_view> names;
            for (const auto& entry : EnumNames<E>::values) names.push_back(entry.second);
            throw FieldError("\"" + text + "\" is not one of " + fields::EnumNamesText(names));
        }
        if (j.is_number_integer()) {
            v = static_cast<E>(j.get<std::underlying_type_t<E>>());
            return;
        }
        throw FieldError("expected the name of a value");
    }
};

// ---- lists --------------------------------------------------------------------------------------

template <typename T>
struct FieldTraits<std::vector<T>> {
    using Element = FieldTraits<T>;
    static const char* Kind() {
        static const std::string kind = std::string("list<") + Element::Kind() + ">";
        return kind.c_str();
    }
    static Json ToJson(const std::vector<T>& v) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(Element::ToJson(e));
        return out;
    }
    static void FromJson(std::vector<T>& v, const Json& j, FieldContext* ctx) {
        if (!j.is_array()) throw FieldError("expected a list");
        std::vector<T> out;
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            T e{};
            try {
                Element::FromJson(e, j[i], ctx);
            } catch (const std::exception& ex) {
                throw FieldError::Below("/" + std::to_string(i), ex);
            }
            out.push_back(std::move(e));
        }
        v = std::move(out);  // all or nothing
    }
    static void Copy(std::vector<T>& to, const std::vector<T>& from, FieldContext* ctx) {
        if constexpr (requires(T & a, const T& b) { Element::Copy(a, b, ctx); }) {
            std::vector<T> out(from.size());
            for (size_t i = 0; i < from.size(); ++i) Element::Copy(out[i], from[i], ctx);
            to = std::move(out);
        } else {
            to = from;
        }
    }
};

// ---- references inside the template --------------------------------------------------------------

template <typename T>
struct FieldTraits<Ref<T>> {
    static const char* Kind() {
        if constexpr (std::is_same_v<T, SceneObject>)
            return "ref<SceneObject>";
        else if constexpr (std::is_same_v<T, Transform>)
            return "ref<Transform>";
        else
            return "ref<Component>";  // the type name is not asked for here: it may still be registering
    }
    static Json ToJson(const Ref<T>& v) {
        if constexpr (std::is_same_v<T, Transform>)
            return fields::RefToJson(v ? v->gameObject() : nullptr, nullptr);
        else if constexpr (std::is_same_v<T, SceneObject>)
            return fields::RefToJson(v.get(), nullptr);
        else
            return fields::RefToJson(v ? v->gameObject() : nullptr, v.get());
    }
    static void FromJson(Ref<T>& v, const Json& j, FieldContext* ctx) {
        RefSpec spec;
        if (!fields::ToRefSpec(j, spec)) {
            v = nullptr;
            return;
        }
        if (!ctx) throw FieldError("a reference can only be set from a template or scene");
        if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, Transform>) {
            if (!spec.component.empty()) throw FieldError("an object reference takes no \"component\"");
            SceneObject* o = ctx->ResolveObject(spec);
            if constexpr (std::is_same_v<T, Transform>)
                v = o ? o->transform() : nullptr;
            else
                v = o;
        } else {
            static_assert(std::is_base_of_v<Component, T>,
                          "Ref fields hold objects, transforms or components");
            v = dynamic_cast<T*>(ctx->ResolveComponent(spec, T::StaticType()));
        }
    }
    static void Copy(Ref<T>& to, const Ref<T>& from, FieldContext* ctx) {
        if (!ctx || !from) {
            to = from;
        } else if constexpr (std::is_same_v<T, Transform>) {
            to = static_cast<SceneObject*>(ctx->Remap(from->gameObject()))->transform();
        } else {
            to = dynamic_cast<T*>(ctx->Remap(from.get()));
        }
    }
};

// ---- references to other templates -----------------------------------------------------------------

// {"template": "Prefab/Super/M4_s"}: the path and, once instanced, the loaded template (null when the
// path has none).
class TemplateRef {
public:
    TemplateRef() = default;
    TemplateRef(std::string path, std::shared_ptr<const Template> loaded)
        : path_(std::move(path)), template_(std::move(loaded)) {}

    const std::string& path() const { return path_; }
    const std::shared_ptr<const Template>& get() const { return template_; }
    const Template* operator->() const { return template_.get(); }
    const Template& operator*() const { return *template_; }
    explicit operator bool() const { return template_ != nullptr; }

private:
    std::string path_;
    std::shared_ptr<const Template> template_;
};

template <>
struct FieldTraits<TemplateRef> : AssignCopy<TemplateRef> {
    static const char* Kind() { return "template"; }
    static Json ToJson(const TemplateRef& v);
    // Without a context the template is loaded at once.
    static void FromJson(TemplateRef& v, const Json& j, FieldContext* ctx);
};

}  // namespace engine
