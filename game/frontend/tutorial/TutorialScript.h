#pragma once

namespace engine {
class LuaHost;
}

// The test-script tools of the menus' tutorial: `tutorial.State()` and `tutorial.Area(layer, area)`.
struct TutorialScript {
    static void Register(engine::LuaHost& host);
};
