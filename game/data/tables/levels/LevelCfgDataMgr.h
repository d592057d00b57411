#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/core/base/Json.h"
#include "game/core/singletons/DataMgrSingleton.h"

// One building a level places.
class FortCfgInfo {
public:
    std::string unitCode;
    float x = 0;
    int direction = 0;  // 1 the player's team, -1 the enemy's

    Json ToJson() const;
    // "[FortCfgInfo: unitCode = C1, x=120, direction=1]"
    std::string ToString() const;
};

// One row of "levelCfgData": a level's battle scene, enemy main tower and fort levels, secondary
// towers and the forts standing at the start.
class LevelCfgData {
public:
    std::string levID;
    std::string scene;
    int mainTowerLev = 0;
    int fortLev = 0;
    // Secondary towers, all "C1".
    std::vector<FortCfgInfo> fortInfo;
    // The player's forts ("pb", direction 1), then the enemy's ("eb", direction -1).
    std::vector<FortCfgInfo> c2c3List;

    std::string ToString() const;
};

class LevelCfgDataMgr : public DataMgrSingleton<LevelCfgDataMgr> {
public:
    // The first row with that id, or null.
    std::shared_ptr<const LevelCfgData> GetLevelCfgData(const std::string& levId) const;
    // The row's scene, or "1" for a level not in the table.
    std::string GetLevelScene(const std::string& levID) const;
    // An id drawn uniformly from the online (respectively zombie) levels; "" when there is none.
    std::string GetRandomPvpID() const;
    std::string GetRandomZombieID() const;

    const std::vector<std::shared_ptr<const LevelCfgData>>& DataList() const { return dataList; }
    const std::vector<std::string>& PvpIdList() const { return pvpIdList; }
    const std::vector<std::string>& ZombieIdList() const { return zombieIdList; }

    // Appends one entry per "#" piece "code:x" of str (none for an empty text).
    static void ParseEtcFort(const std::string& str, std::vector<FortCfgInfo>& valList, bool isPlayer);

protected:
    void LoadConfig() override;

private:
    std::vector<std::shared_ptr<const LevelCfgData>> dataList;
    std::vector<std::string> pvpIdList;
    std::vector<std::string> zombieIdList;
};
