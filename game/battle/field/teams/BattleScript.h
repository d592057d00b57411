#pragma once

namespace engine {
class LuaHost;
}

// What a test script reaches of a battle without the menu pages: the level choice
// (LocalUserProfile.ChooseGame), the battle scene (battle.LoadScene), the player's deployments
// (TeamA.AddMember, the call the HUD makes; TeamB.AddMember, as the enemy's waves field a unit) and the
// outcome (battle.Status, battle.ResultPost); and what a player's hand holds: the profile's level
// (LocalUserProfile.SetPlayerLevel), the unlocked units (battle.Unlocked) and the energy that pays
// for them (battle.Energy, battle.EnergyCap, battle.SpendEnergy).
namespace BattleScript {
void Register(engine::LuaHost& host);
}
