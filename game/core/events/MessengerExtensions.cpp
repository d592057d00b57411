/*
 * Connects the script layer to the event bus. The typed shortcuts pass their arguments to the
 * Messenger front of the same argument list, while listeners written in script exist only for
 * events without arguments. Such a listener is known to C++ by a number: the Lua shim maps
 * functions to numbers, the C++ handler carries the number, and a broadcast calls back through one
 * dispatch function that finds the script function again. Registration has to add the native
 * functions first, then run the shim that picks them up, then fetch the dispatch function.
 */
#include "game/core/events/MessengerExtensions.h"

#include <cstdint>
#include <memory>

#include "engine/scene/SceneObject.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/LuaHost.h"
#include "game/core/events/Messenger.h"

void MessengerExtensions::Broadcast(const std::string& eventType) {
    Messenger<>::Broadcast(eventType);
}
void MessengerExtensions::BroadcastBool(const std::string& eventType, bool arg1) {
    Messenger<bool>::Broadcast(eventType, arg1);
}
void MessengerExtensions::BroadcastBoolInt(const std::string& eventType, bool arg1, int arg2) {
    Messenger<bool, int>::Broadcast(eventType, arg1, arg2);
}
// The front decides which listeners fit: this call reaches handlers added through Messenger<int>.
// If the event's listeners were added through Messenger<float>, the broadcast throws
// BroadcastException instead of converting the number.
void MessengerExtensions::BroadcastInt(const std::string& eventType, int arg1) {
    Messenger<int>::Broadcast(eventType, arg1);
}
void MessengerExtensions::BroadcastIntInt(const std::string& eventType, int arg1, int arg2) {
    Messenger<int, int>::Broadcast(eventType, arg1, arg2);
}
void MessengerExtensions::BroadcastIntBool(const std::string& eventType, int arg1, bool arg2) {
    Messenger<int, bool>::Broadcast(eventType, arg1, arg2);
}
void MessengerExtensions::BroadcastFloat(const std::string& eventType, float arg1) {
    Messenger<float>::Broadcast(eventType, arg1);
}
void MessengerExtensions::BroadcastFloatFloat(const std::string& eventType, float arg1, float arg2) {
    Messenger<float, float>::Broadcast(eventType, arg1, arg2);
}
void MessengerExtensions::BroadcastFloatBool(const std::string& eventType, float arg1, bool arg2) {
    Messenger<float, bool>::Broadcast(eventType, arg1, arg2);
}
// The argument type has to be std::string here, since a C++ listener must have been added through
// Messenger<std::string> to be of the same kind.
void MessengerExtensions::BroadcastStr(const std::string& eventType, const std::string& arg1) {
    Messenger<std::string>::Broadcast(eventType, arg1);
}
void MessengerExtensions::BroadcastStrStr(const std::string& eventType, const std::string& arg1,
                                          const std::string& arg2) {
    Messenger<std::string, std::string>::Broadcast(eventType, arg1, arg2);
}
void MessengerExtensions::BroadcastStrBool(const std::string& eventType, const std::string& arg1, bool arg2) {
    Messenger<std::string, bool>::Broadcast(eventType, arg1, arg2);
}
void MessengerExtensions::BroadcastTransform(const std::string& eventType, engine::Transform* arg1) {
    Messenger<engine::Transform*>::Broadcast(eventType, arg1);
}
void MessengerExtensions::BroadcastSceneObject(const std::string& eventType, engine::SceneObject* arg1) {
    Messenger<engine::SceneObject*>::Broadcast(eventType, arg1);
}

namespace {

// Script handlers live in a table on the script side, keyed by a number per function; the C++
// table holds one keyed handler per number that calls back into the script by that number.
struct ScriptSide {
    // Shared with the handlers made during one registration; clearing its alive flag retires them
    // together without a walk through the event table.
    std::shared_ptr<CallbackLife> life;
    // Calls the shim's __MessengerDispatch with a handler's number.
    engine::ScriptFunction<void(std::int64_t)> dispatch;
};

// One instance for the whole process, built on first use, so it outlasts a single script host and
// lets a new registration find the life of the one before.
ScriptSide& Side() {
    static ScriptSide side;
    return side;
}

// Only the address matters: it marks a keyed handler as a script handler, and the number tells
// script handlers apart.
const char kScriptHandlerTag = 0;

// Builds a fresh handler for each call. Adding and removing meet because equal numbers give an
// equal key, not because the same object is kept.
Callback<> ScriptHandler(std::int64_t id) {
    if (id == 0) return {};  // nil: the absent handler
    ScriptSide& side = Side();
    // The copy goes into the handler, so replacing side.dispatch at a later registration does not
    // redirect handlers that already exist.
    auto dispatch = side.dispatch;
    return Callback<>::Keyed(side.life, &kScriptHandlerTag, static_cast<std::uint64_t>(id), [dispatch, id] {
        // The event table can outlive the script host, so a broadcast may arrive when there is no
        // host to call into.
        if (engine::LuaHost::Exists()) dispatch(id);
    });
}

// The natives move into locals and vanish from the Messenger table, so scripts reach them only
// through the wrappers. The first function added gets number 1, adding it again gives 1 once more,
// and removing a function that was never added sends -1, which no listener has. Numbers are kept
// after a removal, so a function added again has its old key. Error level 3 places the message at
// the script line that called AddListener or RemoveListener.
constexpr const char* kShim = R"lua(
local add, remove, broadcast = Messenger.__add, Messenger.__remove, Messenger.__broadcast
Messenger.__add, Messenger.__remove, Messenger.__broadcast = nil, nil, nil
local ids, fns, last = {}, {}, 0
local function key(fn, create)
  if fn == nil then return 0 end
  if type(fn) ~= "function" then error("a listener must be a function", 3) end
  local id = ids[fn]
  if id == nil and create then
    last = last + 1
    id = last
    ids[fn] = id
    fns[id] = fn
  end
  return id or -1
end
function Messenger.AddListener(eventType, handler) add(eventType, key(handler, true)) end
function Messenger.RemoveListener(eventType, handler) remove(eventType, key(handler, false)) end
function Messenger.Broadcast(eventType, mode) broadcast(eventType, mode or 0) end
function __MessengerDispatch(id) fns[id]() end
)lua";

}  // namespace

void MessengerExtensions::RegisterScriptFunctions(engine::LuaHost& host) {
    host.RegisterFunction("MessengerExtensions.Broadcast", &MessengerExtensions::Broadcast);
    host.RegisterFunction("MessengerExtensions.BroadcastBool", &MessengerExtensions::BroadcastBool);
    host.RegisterFunction("MessengerExtensions.BroadcastBoolInt", &MessengerExtensions::BroadcastBoolInt);
    host.RegisterFunction("MessengerExtensions.BroadcastInt", &MessengerExtensions::BroadcastInt);
    host.RegisterFunction("MessengerExtensions.BroadcastIntInt", &MessengerExtensions::BroadcastIntInt);
    host.RegisterFunction("MessengerExtensions.BroadcastIntBool", &MessengerExtensions::BroadcastIntBool);
    host.RegisterFunction("MessengerExtensions.BroadcastFloat", &MessengerExtensions::BroadcastFloat);
    host.RegisterFunction("MessengerExtensions.BroadcastFloatFloat",
                          &MessengerExtensions::BroadcastFloatFloat);
    host.RegisterFunction("MessengerExtensions.BroadcastFloatBool", &MessengerExtensions::BroadcastFloatBool);
    host.RegisterFunction("MessengerExtensions.BroadcastStr", &MessengerExtensions::BroadcastStr);
    host.RegisterFunction("MessengerExtensions.BroadcastStrStr", &MessengerExtensions::BroadcastStrStr);
    host.RegisterFunction("MessengerExtensions.BroadcastStrBool", &MessengerExtensions::BroadcastStrBool);
    // A destroyed object or transform arrives as null.
    host.RegisterFunction("MessengerExtensions.BroadcastTransform", &MessengerExtensions::BroadcastTransform);
    host.RegisterFunction("MessengerExtensions.BroadcastSceneObject",
                          &MessengerExtensions::BroadcastSceneObject);

    // These three natives must be registered before the shim runs, because its first line reads
    // them and its second clears them.
    host.RegisterFunction("Messenger.__add", [](std::string eventType, std::int64_t id) {
        Messenger<>::AddListener(eventType, ScriptHandler(id));
    });
    host.RegisterFunction("Messenger.__remove", [](std::string eventType, std::int64_t id) {
        Messenger<>::RemoveListener(eventType, ScriptHandler(id));
    });
    // The script passes the mode as a plain number: 0, also the shim's default, requires no
    // listener, and 1 throws when the event has no entry.
    host.RegisterFunction("Messenger.__broadcast", [](std::string eventType, int mode) {
        Messenger<>::Broadcast(eventType, static_cast<MessengerMode>(mode));
    });

    // Handlers of an earlier registration die here.
    ScriptSide& side = Side();
    if (side.life) side.life->alive = false;
    // New handlers need a life of their own, as the old one now stays dead for good.
    side.life = std::make_shared<CallbackLife>();
    host.Run(kShim, "MessengerExtensions");
    // The global serves only to hand the function over. It is cleared right after it is fetched,
    // so scripts cannot call the dispatcher with numbers of their own.
    side.dispatch = host.Global<void(std::int64_t)>("__MessengerDispatch");
    host.Run("__MessengerDispatch = nil", "MessengerExtensions");
}
