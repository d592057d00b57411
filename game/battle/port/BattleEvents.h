#pragma once
#include "game/battle/port/BattleResult.h"
#include "game/core/events/EventName.h"

class BaseBody;
class BeHitInfo;

// What the battle announces, by name and argument list: the screen and the battle's own services
// listen to these instead of being pushed into.
namespace BattleEvents {
// The energy changed by a whole number, or on purpose.
inline constexpr EventName<> PowerModified{"PowerModified"};
// The clock's reading in seconds, every step.
inline constexpr EventName<float> PlayGameTimeUpdate{"MSG_PlayGameTimeUpdate"};
// A main tower came in (the unit).
inline constexpr EventName<BaseBody*> MainTowerInited{"MainTowerInited"};
// A main tower's health changed: its side (true for the player's) and the health left (0..1).
inline constexpr EventName<bool, float> MainTowerHpUpdate{"MainTowerHpUpdate"};
inline constexpr EventName<bool, BeHitInfo*> MainHitedByArmy{"MainHitedByArmy"};
inline constexpr EventName<bool, BeHitInfo*> SecHitedByArmy{"SecHitedByArmy"};
// A tower of the side fell (true for the player's).
inline constexpr EventName<bool> MainTowerDestroy{"MSG_MainTowerDestroy"};
inline constexpr EventName<bool> SecTowerDestroy{"MSG_SecTowerDestroy"};
inline constexpr EventName<BaseBody*> CreateUnit{"MSG_CreateUnit"};
inline constexpr EventName<BaseBody*> UnitBeKilled{"UnitBeKilled"};
// The number of units on the field changed.
inline constexpr EventName<> PrefreshPopu{"MSG_PrefreshPopu"};
inline constexpr EventName<BattleResult> GameOver{"GameOver"};
}  // namespace BattleEvents
