#pragma once
// Scene objects, transforms and components as scripts see them: proxies that hold a Ref, so they
// read as destroyed the moment their target is (fields read nil, writes and calls raise a script
// error naming the object's class).
//
//   SceneObject   name (read/write), active (its own flag, read-only), SetActive(on), position
//   Transform     name (its object's, read-only), position
//   Component     name (its object's, read-only), position (its object's); every registered type
//                 adds the fields of its field table (get/set through their Json form, as in
//                 templates) and its messages as methods taking at most one argument; a type
//                 reads the members of its base types too
//
// `position` is the world position as a table {x, y, z}; a table written to it may leave out
// components, which keep their value. Reference fields read as their template form and cannot
// be written from scripts.
//
// scene.GetComponent(objectOrComponent, typeName) gives the first live component of that type (or
// a type derived from it) on the object, or nil; an unknown type name is an error. It is there once
// any scene object has reached scripts, or after RegisterSceneScript(host).
//
// Include this header wherever these pointers cross into scripts, and in the header of every
// patchable component class, so every translation unit converts them alike: without it a patched
// component method gets a proxy that lives only for the call and has no fields.
#include "engine/scene/SceneObject.h"
#include "engine/script/LuaHost.h"
#include "engine/script/ScriptValue.h"

namespace engine {

// Proxy makers found by argument-dependent lookup (ScriptValue.h); nullptr gives nil. A
// component's proxy is of the class named by its registered type; the pointer the proxy hands to
// members is the Component part.
ScriptObject SkirmishScriptObject(SceneObject* object);
ScriptObject SkirmishScriptObject(Transform* transform);
ScriptObject SkirmishScriptObject(Component* component);

// Installs the script side in this interpreter now (it is otherwise installed on first use).
void RegisterSceneScript(LuaHost& host);

namespace detail {
// A destroyed target and nil both read as nullptr.
SceneObject* GetSceneObject(lua_State* L, int index);
Transform* GetTransform(lua_State* L, int index);
Component* GetComponentObject(lua_State* L, int index);
}  // namespace detail

template <>
struct ScriptValue<SceneObject*> {
    static void Push(lua_State* L, SceneObject* v) { detail::PushObject(L, SkirmishScriptObject(v)); }
    static SceneObject* Get(lua_State* L, int i) { return detail::GetSceneObject(L, i); }
};

template <>
struct ScriptValue<Transform*> {
    static void Push(lua_State* L, Transform* v) { detail::PushObject(L, SkirmishScriptObject(v)); }
    static Transform* Get(lua_State* L, int i) { return detail::GetTransform(L, i); }
};

// Any component, whatever its type.
template <>
struct ScriptValue<Component*> {
    static void Push(lua_State* L, Component* v) { detail::PushObject(L, SkirmishScriptObject(v)); }
    static Component* Get(lua_State* L, int i) { return detail::GetComponentObject(L, i); }
};

}  // namespace engine
