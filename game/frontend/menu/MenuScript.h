#pragma once

namespace engine {
class LuaHost;
}

// Test-script calls around the main menu: what the main page and the loader show, and the two
// ways through the loader (into a battle, back to the menu).
struct MenuScript {
    static void Register(engine::LuaHost& host);
};
