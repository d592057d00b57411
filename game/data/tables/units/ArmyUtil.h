#pragma once
#include <string>

#include "game/data/settings/BaseData.h"

// The older army formulas over the fixed army table and experience ladder of BaseData. Nothing in
// the game calls them; they stay for scripts and data that name them. A name outside the army
// table gives 0.
class ArmyUtil {
public:
    // initVal at level 1, else (initVal + initVal * (n * (n - 1) * 0.5) * ratio) * buffRatio.
    static float CalLevelUp(int initVal, float ratio, int nextLevel, float buffRatio);
    static int GetArmyAttr(const std::string& _armyName, ARMY_ATTR _attr);
    static int GetHealthWithNameAndLevel(const std::string& name, int level);
    static int GetSpeedWithNameAndLevel(const std::string& name, int level);
    static int GetAttackWithNameAndLevel(const std::string& name, int level);
    static int GetDPSWithNameAndLevel(const std::string& name, int level);
    // (level + 1)^3 * UP_PRICE_K + UP_PRICE_B, saturating.
    static int GetUpgradePriceWithNameAndLevel(const std::string& name, int level);
    // The player's level of that unit.
    static int GetArmyLevelByName(const std::string& _name);
    // The commander level of an experience total on the ladder: 1 below its first step, 25 past it.
    static int GetCommanderLevel(int exp);
    // The same, searching upwards from `level` (below 1 counts as 1).
    static int GetCommanderLevel(int level, int newexp);
    // Progress within a level: 1 above level 24; a level below 1 counts as 1.
    static float GetLevelProcess(int exp, int level);
};
