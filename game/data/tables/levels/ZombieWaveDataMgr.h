#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/singletons/DataMgrSingleton.h"

// One numbered wave of the zombie mode.
class ZombieWaveData {
public:
    int lev = 0;  // level of every unit of the wave
    int num = 0;  // units in the wave
    float intervalMin = 0;
    float intervalMax = 0;  // the wait before each unit is drawn from [intervalMin, intervalMax]
    int rwd = 0;            // gold for clearing the wave
    std::vector<std::string> units;
    std::vector<float> unitsProb;  // weight of each code of `units`

    // A code drawn by weight; none when the weights name an index past `units`.
    std::optional<std::string> GetRandomUnit() const;
    std::string ToString() const;
};

// The zombie waves ("zombieWaveData") by wave number.
class ZombieWaveDataMgr : public DataMgrSingleton<ZombieWaveDataMgr> {
public:
    // The largest wave number read; 0 for an empty table.
    int MaxWave() const { return maxWave; }
    // The wave's record, null when the table lacks that number (no clamping).
    std::shared_ptr<const ZombieWaveData> GetWaveData(int wave) const;

protected:
    void LoadConfig() override;

private:
    std::map<int, std::shared_ptr<const ZombieWaveData>> dataDic;
    int maxWave = 0;
};
