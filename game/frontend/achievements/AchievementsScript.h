#pragma once

namespace engine {
class LuaHost;
}

// Test-script calls around the achievements: the state, the page's rows and the pop-up's banner.
struct AchievementsScript {
    static void Register(engine::LuaHost& host);
};
