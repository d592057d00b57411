#pragma once

namespace engine {
class LuaHost;
}

// Test-script tools of the army pages: `army.Screen(path)` gives the screen point (pixels from the
// lower left) of a UI object, its path starting at an active object's name, and whether it is shown;
// `army.State()` what the map, the detail page and the props tab show.
namespace ArmyScript {
void Register(engine::LuaHost& host);
}
