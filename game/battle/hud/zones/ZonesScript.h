#pragma once

namespace engine {
class LuaHost;
}

// What scripts reach of the forbidden zones: BlockAreaDisplayMgr.SetPlayerUnitSelectedDisplay(code)
// and BlockAreaDisplayMgr.Clear(), as a selected build item calls them.
namespace ZonesScript {
void Register(engine::LuaHost& host);
}
