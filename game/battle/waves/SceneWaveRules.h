#pragma once
#include <string>
#include <vector>

#include "game/core/base/Hook.h"

// What the scene-placed wave drivers (the endless spawner, the random-wave controllers and the
// scene AI sets) share: chance tables as running sums, the camp balance and the turn-about of the
// whole enemy force.
namespace SceneWaveRules {

// The camps a side holds (1 the player, -1 the enemy); the camps install it, none are held until then.
inline Hook<int(int)> baseCampCnt{"BattlefieldUnitsMgr.GetBaseCampCnt", [](int) { return 0; }};

// 0, p0, p0+p1, ...: one entry per chance, each the sum of the chances before it.
std::vector<int> RunningSums(const std::vector<int>& chances);
// r drawn from 0..99; the highest index whose sum r reaches, or -1 when none does.
int DrawIndex(const std::vector<int>& sums);
// Uniformly one entry; "" for an empty list.
std::string AnyOf(const std::vector<std::string>& names);

// The enemy's units of both of its node maps that carry a battle unit.
int EnemyForceCount();
// With more than 10 such units and a draw from 0..99 below 5 per unit, each turns to face the
// player's side. Whether it turned them.
bool TurnEnemyForce();

}  // namespace SceneWaveRules
