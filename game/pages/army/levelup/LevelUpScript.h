#pragma once

namespace engine {
class LuaHost;
}

// Test-script call "army.LevelUp": what the level-up page shows while it is up (level, gold, the
// shown reward rows, whether it may close and the screen point of its close cross), else nil.
struct LevelUpScript {
    static void Register(engine::LuaHost& host);
};
