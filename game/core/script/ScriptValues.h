#pragma once
// How the engine types used by patchable game methods cross into scripts and back.
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Vector2.h"
#include "engine/scene/Ref.h"
#include "engine/script/ScriptValue.h"
#include "engine/time/Task.h"

namespace engine {

class AudioClip;
class AudioSource;
class Resource;
class Template;

// A resource travels as its path; a path coming back is loaded again.
template <>
struct ScriptValue<std::shared_ptr<Resource>> {
    static void Push(lua_State* L, const std::shared_ptr<Resource>& v);
    static std::shared_ptr<Resource> Get(lua_State* L, int i);
};
template <>
struct ScriptValue<std::shared_ptr<const AudioClip>> {
    static void Push(lua_State* L, const std::shared_ptr<const AudioClip>& v);
    static std::shared_ptr<const AudioClip> Get(lua_State* L, int i);
};

// A component as a proxy of its registered type name that reads as destroyed once it is gone.
template <typename T>
struct ComponentScriptValue {
    static void Push(lua_State* L, T* v) {
        if (!v) {
            detail::PushNil(L);
            return;
        }
        Ref<T> ref(v);
        detail::PushObject(
            L, ScriptObject::Resolved(T::StaticType().name, [ref]() -> void* { return ref.get(); }));
    }
    static T* Get(lua_State* L, int i) {
        return static_cast<T*>(detail::GetObject(L, i, T::StaticType().name.c_str()));
    }
};

template <>
struct ScriptValue<std::shared_ptr<const Template>> {
    static void Push(lua_State* L, const std::shared_ptr<const Template>& v);
    static std::shared_ptr<const Template> Get(lua_State* L, int i);
};

template <>
struct ScriptValue<AudioSource*> {
    static void Push(lua_State* L, AudioSource* v);
    static AudioSource* Get(lua_State* L, int i);
};

// A patched task method does its work inside the script call, so what it hands back is a task
// that has already ended.
template <>
struct ScriptValue<Task> {
    static Task Get(lua_State*, int) { return Task{}; }
};

// An action reaches a script as an object with one method, Invoke().
template <>
struct ScriptValue<std::function<void()>> {
    static void Push(lua_State* L, const std::function<void()>& v);
};

// A 2-vector travels as a table {x = .., y = ..}.
template <>
struct ScriptValue<Vector2> {
    static void Push(lua_State* L, Vector2 v) {
        detail::NewRecord(L, 2);
        detail::PushNumber(L, v.x);
        detail::SetRecordField(L, "x");
        detail::PushNumber(L, v.y);
        detail::SetRecordField(L, "y");
    }
    static Vector2 Get(lua_State* L, int i) {
        i = detail::AbsIndex(L, i);
        detail::CheckRecord(L, i, "Vector2");
        Vector2 v;
        detail::GetRecordField(L, i, "x");
        v.x = ScriptValue<float>::Get(L, -1);
        detail::Pop(L, 1);
        detail::GetRecordField(L, i, "y");
        v.y = ScriptValue<float>::Get(L, -1);
        detail::Pop(L, 1);
        return v;
    }
};

}  // namespace engine
