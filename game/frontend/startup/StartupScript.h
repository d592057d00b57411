#pragma once

namespace engine {
class LuaHost;
}

// Test-script calls that read the start-up chain: the current fixed scene, the loading bar and the
// dialog on top, and tap the dialog's button as a player would.
struct StartupScript {
    static void Register(engine::LuaHost& host);
};
