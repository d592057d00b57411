/*
 * Gives Lua two functions for the forbidden zones. Each looks up the BlockAreaDisplayMgr when the
 * script calls it, so a call made while there is none does nothing.
 */
#include "game/battle/hud/zones/ZonesScript.h"

#include <string>

#include "engine/script/LuaHost.h"
#include "game/battle/hud/zones/BlockAreaDisplayMgr.h"

void ZonesScript::Register(engine::LuaHost& host) {
    host.RegisterFunction("BlockAreaDisplayMgr.SetPlayerUnitSelectedDisplay", [](const std::string& code) {
        if (BlockAreaDisplayMgr* mgr = BlockAreaDisplayMgr::inst()) mgr->SetPlayerUnitSelectedDisplay(code);
    });
    host.RegisterFunction("BlockAreaDisplayMgr.Clear", [] {
        if (BlockAreaDisplayMgr* mgr = BlockAreaDisplayMgr::inst()) mgr->Clear();
    });
}
