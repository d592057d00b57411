/*
 * Describes scene objects, transforms and components to Lua as ScriptClass tables whose getters,
 * setters and methods take an untyped pointer and JSON values, and makes the proxies that carry
 * those pointers. Turning a pointer into a proxy first gives the interpreter whatever classes that
 * proxy needs; component types are added on demand, each followed by its bases. What has been
 * given is kept in one record owned by the scene.GetComponent function and found again through a
 * static weak pointer, so closing the interpreter also forgets the record.
 */
#include "engine/scenescript/SceneScript.h"

#include <any>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/script/ScriptClass.h"

namespace engine {
namespace {

constexpr const char* kSceneObjectClass = "SceneObject";
constexpr const char* kTransformClass = "Transform";

// What one interpreter has been given. Owned by the interpreter (through the functions it
// registers), so a new interpreter finds nothing and gets everything again.
struct HostState {
    // Keyed by address, so a TypeInfo has to stay where it is once it has been registered.
    std::unordered_set<const TypeInfo*> types;
};

// Weak on purpose: a strong static would outlive the interpreter, and the next one would then be
// taken as already equipped.
std::weak_ptr<HostState>& Installed() {
    static std::weak_ptr<HostState> state;
    return state;
}

// The three casts below do no adjustment, so the pointer must have become void* from exactly this
// type. The lambdas in the SkirmishScriptObject overloads see to that.
SceneObject& AsObject(void* p) {
    return *static_cast<SceneObject*>(p);
}
Transform& AsTransform(void* p) {
    return *static_cast<Transform*>(p);
}
Component& AsComponent(void* p) {
    return *static_cast<Component*>(p);
}

Json PositionOf(const Transform& t) {
    Vector3 p = t.position();
    return Json{{"x", p.x}, {"y", p.y}, {"z", p.z}};
}

// Edits a copy of the current position and stores it once at the end, so a bad key or value leaves
// the transform untouched. Writing {x = 5} over (1, 2, 3) gives (5, 2, 3).
void SetPosition(Transform& t, const Json& v) {
    if (!v.is_object()) throw ScriptError("expected a table {x, y, z}");
    Vector3 p = t.position();
    for (const auto& [key, part] : v.items()) {
        float* slot = key == "x" ? &p.x : key == "y" ? &p.y : key == "z" ? &p.z : nullptr;
        if (!slot) throw ScriptError("a position has no component '" + key + "'");
        if (!part.is_number()) throw ScriptError(key + " must be a number");
        *slot = part.get<float>();
    }
    t.position(p);
}

// Strict on purpose: nil, 0 or a second argument raises an error instead of being read as true or
// false.
bool OnlyBoolArg(const Json& args) {
    if (args.size() != 1 || !args[0].is_boolean()) throw ScriptError("expects one argument, true or false");
    return args[0].get<bool>();
}

// Truncates toward zero within the 64-bit range; NaN reads 0.
Json IntegerOf(double d) {
    // Casting NaN or an out-of-range double to an integer is undefined in C++, so those cases are
    // settled before the cast below.
    if (std::isnan(d)) return 0;
    if (d <= static_cast<double>(std::numeric_limits<std::int64_t>::min()))
        return std::numeric_limits<std::int64_t>::min();
    // The maximum, 2^63 - 1, has no exact double and rounds up to 2^63, which no longer fits.
    // Hence >= and not >: 2^63 itself must be clamped, while the next lower double still fits.
    if (d >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(d);
}

// Integer fields of any width share one kind: a value the field cannot hold would wrap, so the
// write is undone and refused instead.
void SetIntegerField(const FieldInfo& f, Component& c, const Json& v) {
    // Fractions are dropped before the write, so 2.9 is stored and compared as 2 and does not fail
    // the check below.
    Json value = v.is_number_float() ? IntegerOf(v.get<double>()) : v;
    Json old = f.get(c);
    f.set(c, value, nullptr);
    // Reading the field back reveals wrapping without knowing its width: 300 in an unsigned 8-bit
    // field comes back as 44, so the old value is restored. Values that are not numbers skip the
    // comparison and are left to the field's own setter.
    if (value.is_number() && f.get(c) != value) {
        f.set(c, old, nullptr);
        throw ScriptError(value.dump() + " is out of range for this field");
    }
}

// A script value as a message argument: the message converts numbers to its parameter type.
std::any MessageArg(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return {};
        case Json::value_t::boolean:
            return v.get<bool>();
        case Json::value_t::number_integer: {
            auto i = v.get<std::int64_t>();
            // Numbers that fit travel as int, larger ones as double: 5 stays an int, 3000000000
            // becomes 3e9. Beyond 2^53 the double may lose the lowest digits.
            if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
                return static_cast<int>(i);
            return static_cast<double>(i);
        }
        case Json::value_t::number_unsigned: {
            auto u = v.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
            return static_cast<double>(u);
        }
        case Json::value_t::number_float:
            return v.get<double>();
        case Json::value_t::string:
            return v.get<std::string>();
        default:
            // Arrays and objects travel whole, as a Json inside the any.
            return v;
    }
}

// The lambdas keep the pointer f, so the field table must outlive the interpreter's classes and
// must not be reallocated. A field without a setter gets none here either, which makes it
// read-only.
ScriptField FieldOf(const FieldInfo* f) {
    ScriptField s;
    s.name = f->name;
    s.get = [f](void* o) { return f->get(AsComponent(o)); };
    if (f->set) {
        if (f->kind == "int")
            s.set = [f](void* o, const Json& v) { SetIntegerField(*f, AsComponent(o), v); };
        else
            s.set = [f](void* o, const Json& v) { f->set(AsComponent(o), v, nullptr); };
    }
    return s;
}

ScriptMethod MessageOf(const MessageInfo* m) {
    return {m->name, [m](void* o, const Json& args) -> Json {
                if (args.size() > 1)
                    throw ScriptError("takes at most one argument, got " + std::to_string(args.size()));
                // No argument and an explicit null look the same to the message: both arrive as an
                // empty any.
                m->call(AsComponent(o), args.empty() ? std::any{} : MessageArg(args[0]));
                return nullptr;
            }};
}

// obj:GetComponent("Type"): a proxy of the first live component of that registered type, or nil.
ScriptObject FindComponent(SceneObject* object, const Json& args) {
    if (args.size() != 1 || !args[0].is_string())
        throw ScriptError("expects one argument, the component type's name");
    const std::string typeName = args[0].get<std::string>();
    // Checked apart from the lookup so that a misspelt type name raises an error, while nil keeps
    // meaning that the object has no such component.
    if (!TypeRegistry::Find(typeName)) throw ScriptError("no component type named '" + typeName + "'");
    return SkirmishScriptObject(object ? object->GetComponent(typeName) : nullptr);
}

// objectOf tells how to get from the proxy's pointer to its object, which lets SceneObject and
// Component share one implementation. It fills callObject because the result is a proxy, not a
// JSON value.
ScriptMethod GetComponentMethod(std::function<SceneObject*(void*)> objectOf) {
    ScriptMethod m;
    m.name = "GetComponent";
    m.callObject = [objectOf](void* o, const Json& args) { return FindComponent(objectOf(o), args); };
    return m;
}

// Pass only a TypeInfo that stays alive: the class keeps pointers into its fields and messages.
// The base is linked by name alone, and registering it is left to EnsureType.
ScriptClass ComponentClass(const TypeInfo& t) {
    ScriptClass c;
    c.name = t.name;
    if (t.base) c.base = t.base->name;
    for (const FieldInfo& f : t.fields) c.fields.push_back(FieldOf(&f));
    for (const MessageInfo& m : t.messages) c.methods.push_back(MessageOf(&m));
    // Only the root type gets these members; derived types reach them through their base names.
    if (&t == &Component::StaticType()) {
        c.methods.push_back(GetComponentMethod([](void* o) { return AsComponent(o).gameObject(); }));
        c.fields.push_back({"name", [](void* o) { return Json(AsComponent(o).name()); }, nullptr});
        c.fields.push_back({"position",
                            [](void* o) -> Json {
                                Transform* t = AsComponent(o).transform();
                                return t ? PositionOf(*t) : Json();
                            },
                            [](void* o, const Json& v) {
                                Transform* t = AsComponent(o).transform();
                                if (!t) throw ScriptError("the component is on no object");
                                SetPosition(*t, v);
                            }});
    }
    return c;
}

ScriptClass SceneObjectClass() {
    ScriptClass c;
    c.name = kSceneObjectClass;
    c.fields = {
        {"name", [](void* o) { return Json(AsObject(o).name()); },
         [](void* o, const Json& v) {
             if (!v.is_string()) throw ScriptError("expected a string");
             AsObject(o).name(v.get<std::string>());
         }},
        {"active", [](void* o) { return Json(AsObject(o).activeSelf()); }, nullptr},
        {"position", [](void* o) { return PositionOf(*AsObject(o).transform()); },
         [](void* o, const Json& v) { SetPosition(*AsObject(o).transform(), v); }},
    };
    c.methods = {{"SetActive", [](void* o, const Json& args) -> Json {
                      AsObject(o).SetActive(OnlyBoolArg(args));
                      return nullptr;
                  }}};
    c.methods.push_back(GetComponentMethod([](void* o) { return &AsObject(o); }));
    return c;
}

ScriptClass TransformClass() {
    ScriptClass c;
    c.name = kTransformClass;
    c.fields = {
        {"name", [](void* o) { return Json(AsTransform(o).gameObject()->name()); }, nullptr},
        {"position", [](void* o) { return PositionOf(AsTransform(o)); },
         [](void* o, const Json& v) { SetPosition(AsTransform(o), v); }},
    };
    return c;
}

// HostCore::Register throws on a second registration before it changes the entry, so the class
// registered first stays in force.
void RegisterOnce(LuaHost& host, ScriptClass cls) {
    try {
        host.RegisterClass(std::move(cls));
    } catch (const std::logic_error&) {
        // This interpreter has it already (its record of what it was given went with a function a
        // script dropped).
    }
}

// The first argument of scene.GetComponent: an object or a component, standing for its object.
struct Holder {
    SceneObject* object = nullptr;  // null once destroyed
};

}  // namespace

// A specialization must sit in the template's own namespace and come before its first use, so the
// unnamed namespace is closed here and reopened ahead of Install.
template <>
struct ScriptValue<Holder> {
    static Holder Get(lua_State* L, int i) {
        constexpr const char* expected = "expected a SceneObject or a component";
        // Nil has to be caught first: GetSceneObject returns nullptr for it just as for a
        // destroyed object, and the script would be told that its object was destroyed.
        if (detail::IsNilAt(L, i)) throw ScriptError(std::string(expected) + ", got nil");
        try {
            return {detail::GetSceneObject(L, i)};
        } catch (const ScriptError&) {
        }
        // Reached only when the first read threw, meaning the value is no SceneObject; a destroyed
        // one returns null above without throwing.
        try {
            Component* c = detail::GetComponentObject(L, i);
            return {c ? c->gameObject() : nullptr};
        } catch (const ScriptError&) {
        }
        throw ScriptError(expected);
    }
};

namespace {

std::shared_ptr<HostState> Install(LuaHost& host) {
    auto state = std::make_shared<HostState>();
    try {
        // The function keeps the record alive for as long as the interpreter keeps the function.
        host.RegisterFunction("scene.GetComponent", [state](Holder holder, const std::string& typeName) {
            if (!holder.object) throw ScriptError("the object was destroyed");
            if (!TypeRegistry::Find(typeName))
                throw ScriptError("no component type named '" + typeName + "'");
            return SkirmishScriptObject(holder.object->GetComponent(typeName));
        });
    } catch (const std::exception& e) {
        // Logged rather than thrown, so the classes below are still registered. With no function
        // holding the record, it expires once the caller drops it and the next State() installs
        // again; RegisterOnce tolerates the repeats.
        Log::Error(std::string("scene.GetComponent cannot be installed: ") + e.what());
    }
    RegisterOnce(host, SceneObjectClass());
    RegisterOnce(host, TransformClass());
    Installed() = state;
    return state;
}

// Null without an interpreter: nothing reaches scripts then.
std::shared_ptr<HostState> State() {
    // Instance() would create an interpreter, so this check keeps the mere making of a proxy from
    // starting one.
    if (!LuaHost::Exists()) return nullptr;
    // Closing the interpreter collects its functions, and FunctionGc destroys the captured record;
    // the lock then fails and the new interpreter is installed afresh.
    if (auto state = Installed().lock()) return state;
    return Install(LuaHost::Instance());
}

// Walks from the type towards its root and stops at the first one already recorded. Derived before
// base is fine, since Register does not look up the base name.
void EnsureType(const TypeInfo& type) {
    auto state = State();
    if (!state) return;
    // A type already given had its bases given with it.
    for (const TypeInfo* t = &type; t && !state->types.count(t); t = t->base) {
        RegisterOnce(LuaHost::Instance(), ComponentClass(*t));
        state->types.insert(t);
    }
}

}  // namespace

ScriptObject SkirmishScriptObject(SceneObject* object) {
    if (!object) return {};
    // Called for its effect: the class must be registered before the proxy reaches a script, or
    // the proxy would have no members.
    State();
    return ScriptObject::Resolved(kSceneObjectClass,
                                  [ref = Ref<SceneObject>(object)]() -> void* { return ref.get(); });
}

ScriptObject SkirmishScriptObject(Transform* transform) {
    if (!transform) return {};
    State();
    return ScriptObject::Resolved(kTransformClass,
                                  [ref = Ref<Transform>(transform)]() -> void* { return ref.get(); });
}

ScriptObject SkirmishScriptObject(Component* component) {
    if (!component) return {};
    const TypeInfo& type = component->GetType();
    // Uses the type the component itself reports, so a lookup by a base type's name still yields a
    // proxy with the derived type's fields and messages.
    EnsureType(type);
    return ScriptObject::Resolved(type.name,
                                  [ref = Ref<Component>(component)]() -> void* { return ref.get(); });
}

void RegisterSceneScript(LuaHost& host) {
    // Does nothing while a live record exists, so repeated calls are harmless.
    if (!Installed().lock()) Install(host);
}

namespace detail {

// The class name and the cast must match what the proxy maker above stored, since the pointer
// arrives as void*.
SceneObject* GetSceneObject(lua_State* L, int index) {
    return static_cast<SceneObject*>(GetObject(L, index, kSceneObjectClass));
}

Transform* GetTransform(lua_State* L, int index) {
    return static_cast<Transform*>(GetObject(L, index, kTransformClass));
}

Component* GetComponentObject(lua_State* L, int index) {
    // Asks for the root component class, so proxies of derived types are accepted too; their
    // stored pointer is a Component* whatever the type.
    return static_cast<Component*>(GetObject(L, index, Component::StaticType().name.c_str()));
}

}  // namespace detail
}  // namespace engine
