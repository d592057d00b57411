#pragma once

namespace engine {
class LuaHost;
}

// What a test script reaches of the minimap: hud.AddMinimap() puts it on the screen at the start of
// the next frame unless the scene has one; hud.Minimap() reads its frame, its shown indicators and the tower
// bars.
namespace MinimapScript {
void Register(engine::LuaHost& host);
}
