/*
 * Moves resources, audio sources and actions between C++ and the Lua stack. Push puts a value on
 * the stack, with nil standing for null, and Get reads one back from an index. Resources cross as
 * path strings, audio sources go through ComponentScriptValue, and an action becomes a script
 * object that carries its own copy of the function.
 */
#include "game/core/script/ScriptValues.h"

#include <stdexcept>

#include "engine/audio/AudioClipLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/script/LuaHost.h"
#include "engine/script/ScriptClass.h"

namespace engine {

void ScriptValue<std::shared_ptr<Resource>>::Push(lua_State* L, const std::shared_ptr<Resource>& v) {
    if (v)
        detail::PushString(L, v->path());
    else
        detail::PushNil(L);
}

std::shared_ptr<Resource> ScriptValue<std::shared_ptr<Resource>>::Get(lua_State* L, int i) {
    // Nil is checked before the string is read, so a null that Push sent out comes back as null.
    if (detail::IsNilAt(L, i)) return nullptr;
    return Resources::Load(detail::GetString(L, i));
}

void ScriptValue<std::shared_ptr<const AudioClip>>::Push(lua_State* L,
                                                         const std::shared_ptr<const AudioClip>& v) {
    if (v)
        detail::PushString(L, v->path());
    else
        detail::PushNil(L);
}

std::shared_ptr<const AudioClip> ScriptValue<std::shared_ptr<const AudioClip>>::Get(lua_State* L, int i) {
    if (detail::IsNilAt(L, i)) return nullptr;
    // Clips have their own loader, unlike the other resources here, which load through Resources.
    return AudioClipLoader::Load(detail::GetString(L, i));
}

void ScriptValue<std::shared_ptr<const Template>>::Push(lua_State* L,
                                                        const std::shared_ptr<const Template>& v) {
    if (v)
        detail::PushString(L, v->path());
    else
        detail::PushNil(L);
}

std::shared_ptr<const Template> ScriptValue<std::shared_ptr<const Template>>::Get(lua_State* L, int i) {
    if (detail::IsNilAt(L, i)) return nullptr;
    return Resources::Load<Template>(detail::GetString(L, i));
}

void ScriptValue<AudioSource*>::Push(lua_State* L, AudioSource* v) {
    ComponentScriptValue<AudioSource>::Push(L, v);
}

AudioSource* ScriptValue<AudioSource*>::Get(lua_State* L, int i) {
    return ComponentScriptValue<AudioSource>::Get(L, i);
}

void ScriptValue<std::function<void()>>::Push(lua_State* L, const std::function<void()>& v) {
    if (!v) {
        detail::PushNil(L);
        return;
    }
    ScriptClass action;
    action.name = "Action";
    // The lambda captures nothing and receives the function as its object argument, so one
    // registered class serves every action.
    action.methods.push_back({"Invoke", [](void* object, const Json&) -> Json {
                                  (*static_cast<std::function<void()>*>(object))();
                                  return nullptr;
                              }});
    // Registration is attempted at each push of a non-empty action. A repeat that raises
    // logic_error is swallowed, so the push still goes through.
    try {
        LuaHost::Instance().RegisterClass(std::move(action));
    } catch (const std::logic_error&) {
        // Registered with this interpreter already.
    }
    // The script object shares ownership of a copy, so it does not depend on the caller's function
    // object staying alive. The name must match the class registered above.
    detail::PushObject(L, ScriptObject::Shared("Action", std::make_shared<std::function<void()>>(v)));
}

}  // namespace engine
