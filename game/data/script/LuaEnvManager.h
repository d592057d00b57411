#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/script/LuaHost.h"
#include "engine/time/Task.h"

// The scene component that owns the game's one interpreter: the interpreter is made on first use
// with the package loader and lives for the run; the first component made becomes the registered
// one and persists across scenes. The engine's frame loop ticks the interpreter, so the component
// does not tick it again.
class LuaEnvManager : public engine::Behaviour {
    SK_COMPONENT(LuaEnvManager, engine::Behaviour)
public:
    static engine::LuaHost& LuaEnvInst();
    static std::optional<std::string> CustomLuaLoader(const std::string& fileName);
    // Null while none lives.
    static LuaEnvManager* Instance();

    // Offered to scripts as LuaEnvManager.YieldAndCallback(toYield, callback): waits `toYield`
    // seconds of game time (nil: one frame), then calls callback; a wait of this component's, so
    // it ends with it.
    static void RegisterScriptFunctions(engine::LuaHost& host);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Task Wait(double seconds, std::int64_t id);
};
