#pragma once

namespace engine {
class LuaHost;
}

// Test-script calls of the upgrade tab: "army.OpenUpgrade" (the tab under the UI root, as the
// deploy page hosts it) and "army.Upgrade" (what it shows, with the screen points of its items
// and buttons and of the alert's buttons, pixels from the lower left).
struct UpgradeScript {
    static void Register(engine::LuaHost& host);
};
