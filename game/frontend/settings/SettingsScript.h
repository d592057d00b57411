#pragma once

namespace engine {
class LuaHost;
}

// What test scripts see of the settings and the pages they open: "settings.State()" (the shown
// pages, the alias, the language, music and sound), "settings.Shown(page)" (a pop page is up) and
// "settings.ScreenPoint(path)" (where to tap a UI object, in screen pixels from the lower left).
class SettingsScript {
public:
    static void Register(engine::LuaHost& host);
};
