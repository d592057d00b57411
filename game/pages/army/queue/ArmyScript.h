#pragma once

namespace engine {
class LuaHost;
}

// Test-script calls around the deploy page and its troop queue: what the page shows (tab, gold,
// red dots), the queues kept in the local profile and every slot with the screen point of its
// centre, so a script can drag items with synthetic pointer input.
struct ArmyScript {
    static void Register(engine::LuaHost& host);
};
