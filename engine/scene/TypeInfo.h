#pragma once
// What a component header needs of its type: the type description, the registry by name and
// SK_COMPONENT. The field kinds (engine/scene/TypeRegistry.h) carry the JSON library and are
// included only where fields are registered; the builder alone is engine/scene/TypeBuilder.h.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/JsonFwd.h"

namespace engine {

class Component;
struct FieldContext;
template <typename T>
class TypeBuilder;

// One serialized field of a component type: the same table serves templates, cloning, the
// content checker and the script bridge.
struct FieldInfo {
    std::string name;
    std::string kind;  // "float", "int", "bool", "string", "Vector2", ... set by the field's traits
    std::function<Json(const Component&)> get;
    // ctx resolves references while a template is instanced; it may be null for plain values.
    std::function<void(Component&, const Json&, FieldContext*)> set;
    // Fields holding references to objects or components: copied by pointer and remapped when
    // a live tree is cloned.
    std::function<void(const Component& from, Component& to, FieldContext* ctx)> copy;
};

// A method reachable by name (SendMessage, Invoke, animation events, UI events).
struct MessageInfo {
    std::string name;
    std::function<void(Component&, const std::any&)> call;
};

// Which per-frame phases a behaviour class takes part in.
struct BehaviourHooks {
    bool update = true, fixedUpdate = true, lateUpdate = true;
};
// Defined with Behaviour (engine/scene/Component.h).
template <typename T>
BehaviourHooks HooksOf();

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // null for abstract types
    std::vector<FieldInfo> fields;
    std::vector<MessageInfo> messages;
    // For behaviours made by name: the phases the class overrides.
    BehaviourHooks hooks;

    const FieldInfo* FindField(std::string_view n) const;
    const MessageInfo* FindMessage(std::string_view n) const;
    bool IsA(const TypeInfo& other) const;
    // Own fields after the base's, base first.
    std::vector<const FieldInfo*> AllFields() const;
};

class TypeRegistry {
public:
    static void Register(const TypeInfo& info);
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
};

}  // namespace engine

// Inside a component class: its type description and base.
#define SK_COMPONENT(Class, Base)                              \
public:                                                        \
    using Super = Base;                                        \
    static const ::engine::TypeInfo& StaticType();             \
    const ::engine::TypeInfo& GetType() const override {       \
        return StaticType();                                   \
    }                                                          \
    static void DescribeType(::engine::TypeBuilder<Class>& t); \
                                                               \
private:
