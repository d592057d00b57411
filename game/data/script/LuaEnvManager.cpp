/*
 * Gives Lua scripts a delayed callback and the shared Lua host its module loader. YieldAndCallback
 * stores the function in a Lua table under a number, and StartWait starts a task on the registered
 * LuaEnvManager. When the wait ends, the number goes back to Lua, which looks up the function and
 * runs it.
 */
#include "game/data/script/LuaEnvManager.h"

#include "engine/base/Log.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/data/script/LuaScriptMgr.h"

SK_REGISTER(LuaEnvManager) {}

namespace {
engine::PerWorld<engine::Ref<LuaEnvManager>> registered;

// Scripts hand a function to C++ through this table: the wait keeps its number, and the number
// comes back when the wait is over.
constexpr const char* kPrelude = R"(
local pending, last = {}, 0
function LuaEnvManager.YieldAndCallback(toYield, callback)
    last = last + 1
    pending[last] = callback
    LuaEnvManager.StartWait(tonumber(toYield) or 0, last)
end
function LuaEnvManagerResume_(id)
    local callback = pending[id]
    pending[id] = nil
    if callback then callback() end
end
)";
}  // namespace

engine::LuaHost& LuaEnvManager::LuaEnvInst() {
    engine::LuaHost& host = engine::LuaHost::Instance();
    // Set on every access, so whoever gets the host here finds the loader in place.
    host.SetModuleLoader(&LuaEnvManager::CustomLuaLoader);
    return host;
}

std::optional<std::string> LuaEnvManager::CustomLuaLoader(const std::string& fileName) {
    return LuaScriptMgr::CustomLuaLoader(fileName);
}

LuaEnvManager* LuaEnvManager::Instance() {
    return registered->get();
}

void LuaEnvManager::RegisterScriptFunctions(engine::LuaHost& host) {
    host.RegisterFunction("LuaEnvManager.StartWait", [](double seconds, std::int64_t id) {
        if (LuaEnvManager* self = Instance()) self->StartTask(self->Wait(seconds, id), "YieldAndCallback");
    });
    host.Run(kPrelude, "LuaEnvManager");
}

void LuaEnvManager::Awake() {
    // The first instance stays registered; a later one does not replace it.
    if (!*registered) *registered = this;
    engine::World::DontDestroyOnLoad(gameObject());
}

void LuaEnvManager::OnDestroy() {
    // Destroying an unregistered instance leaves the registered one in place.
    if (registered->get() == this) registered->reset();
}

engine::Task LuaEnvManager::Wait(double seconds, std::int64_t id) {
    if (seconds > 0)
        co_await engine::WaitSeconds(static_cast<float>(seconds));
    else
        co_await engine::NextFrame();
    // A failing callback is logged with its Lua traceback and does not escape the task.
    try {
        auto resume = LuaEnvInst().Global<void(std::int64_t)>("LuaEnvManagerResume_");
        if (resume) resume(id);
    } catch (const engine::ScriptError& e) {
        engine::Log::ErrorWithTrace("a YieldAndCallback callback failed: " + e.Message(), e.Traceback());
    }
}
