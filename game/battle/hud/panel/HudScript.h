#pragma once

namespace engine {
class LuaHost;
}

// What a test script reads of the HUD and sets on it: whether it shows (hud.Visible), its build
// items with their screen places and state (hud.Items), its labels (hud.Labels), the player's units
// of a code (hud.PlayerUnits, to see a deploy), the loadout the next HUD builds its items from
// (hud.SetLoadout), deploy drags off and on (hud.SetFireEnable), counts of a notice (hud.Listen,
// hud.Heard) and the input scheme (hud.SetBuildScheme).
namespace HudScript {
void Register(engine::LuaHost& host);
}
