#pragma once
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "game/core/singletons/DataMgrSingleton.h"

// The player level ladder ("expData": experience, tower strength, energy limit and level-up gold per
// level) and the military ranks ("militaryRank").
class ExpDataMgr : public DataMgrSingleton<ExpDataMgr> {
public:
    // One row of "expData".
    class LevelCfgAttr {
    public:
        int exp = 0;  // total experience at which the player reaches the level
        int mainTowerHP = 0;
        int mainTowerATK = 0;
        int energyLimit = 0;
        int upgradeRwd = 0;  // gold on reaching the level
        int secTowerHP = 0;
        int secTowerATK = 0;
    };

    // The highest level of the last load; 0 before one (and then every row reads as missing).
    int MaxLevel() const { return maxLevel; }
    // The row of exactly that level, or null.
    std::shared_ptr<const LevelCfgAttr> GetLevelCfgAttr(int level) const;
    // The row's field at clamp(level, 1, MaxLevel); 0 when that row is missing.
    int GetMainTowerHP(int level) const;
    int GetMainTowerATK(int level) const;
    int GetEnergyLimit(int level) const;
    int GetUpgradeRwd(int level) const;
    int GetSecTowerHP(int level) const;
    int GetSecTowerATK(int level) const;
    // `exp` of the row at clamp(level, 1, MaxLevel); 2147483647 when that row is missing.
    int GetMinExp(int _level) const;
    // 2147483647 at or past MaxLevel; else the experience between this level and the next.
    int GetLevelUpNeedExp(int _level) const;
    // The highest level reached by walking up from 1 while the experience suffices (a gap in the
    // table ends the walk); at least 1.
    int GetLevel(int _exp) const;
    // The part of the current level done, 0 .. 1 (1 at MaxLevel).
    float CalcLevelProgress(int _exp) const;
    // The highest rank whose lowest level is at or below `level`; 1 when there is none.
    int GetMilitaryRank(int level) const;

    void LoadExpData();
    void LoadmilitaryRank();

protected:
    void LoadConfig() override;

private:
    // Null when the clamped level has no row, or there are no rows.
    const LevelCfgAttr* Row(int level) const;
    template <typename F>
    int Field(int level, F field) const;

    std::map<int, std::shared_ptr<const LevelCfgAttr>> expDataDic;
    // rank -> lowest player level of that rank, in table order.
    std::vector<std::pair<int, int>> militaryRankDic;
    int maxLevel = 0;
};
