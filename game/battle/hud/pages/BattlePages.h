#pragma once
#include <string>

#include "game/core/base/Hook.h"
#include "game/data/settings/GameMode.h"

namespace engine {
class LuaHost;
}

// Opens and closes the battle's pause and result pages by game mode, as UIUtils asks for them.
namespace BattlePages {

// The page names by mode; "" for a mode without one.
std::string PausePageName(GameMode mode);
std::string ResultPageName(GameMode mode);

void PopupPausePage();
// Hides "PausePage", then "PausePageEx", each only while it is shown.
void HidePausePage();
void PopupGameResPage();

// Leaves the battle for the main menu through the scene chain above (the hook); a World without the
// chain goes back to the scene the run started in ("Empty" when it started in none).
void LoadLevel2();
void LoadStartScene();
inline Hook<void()> loadLevel2{"BattlePages.LoadLevel2", &LoadStartScene};

// UIUtils' page openers for this World (the World's wiring calls it).
void Install();
// Test scripts: UIUtils.PopupPausePage / PopupGameResPage, as the HUD's pause button and the
// battle UI root call them, and battle.PageShown(name): whether that pop page is shown.
void Register(engine::LuaHost& host);

}  // namespace BattlePages
