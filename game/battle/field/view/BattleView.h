#pragma once
#include "game/battle/port/BattleEvents.h"

class FightStatusDataMgr;
class FightTimeMgr;
class BattlefieldPowerMgr;
class BattlefieldUnitsMgr;
class TeamA;
class TeamB;

// What the battle screen reads of the battle: a const view asked when it draws, never a way in.
// Each part is null while the battle has none (the view makes nothing). What changes, and when,
// arrives as the typed notices of BattleEvents ("PowerModified", "MainTowerHpUpdate", "GameOver"...);
// the battle never pushes into widgets.
struct BattleView {
    static const FightStatusDataMgr* Status();
    static const FightTimeMgr* Clock();
    static const BattlefieldPowerMgr* Energy();
    static const BattlefieldUnitsMgr* Registry();
    static const TeamA* PlayerTeam();
    static const TeamB* EnemyTeam();
};
