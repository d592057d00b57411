#pragma once

namespace engine {
class LuaHost;
}

// Test-script tools of the level map, its detail page and the props tab: `map.Screen(path)` gives the
// screen point (pixels from the lower left) of a UI object, its path starting at an active object's
// name, and whether it is shown; `map.State()` what the map, the detail page and the props tab show.
namespace MapScript {
void Register(engine::LuaHost& host);
}
