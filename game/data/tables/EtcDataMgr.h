#pragma once
#include <vector>

#include "game/core/singletons/DataMgrSingleton.h"
#include "game/data/tables/SingleValueTable.h"

// Named single values of "etcData" (JSON): mode unlock levels, intel rules, battle energy, online
// battle time. Each keeps its default until the table sets it, and every name a table leaves out
// keeps its value over reloads.
class EtcDataMgr : public DataMgrSingleton<EtcDataMgr> {
public:
    int DareDisplay() const { return _DareDisplay; }
    float PvpGainIntelRate() const { return _PvpGainIntelRate; }
    int DareUnlock() const { return _DareUnlock; }
    int OnlineUnlock() const { return _OnlineUnlock; }
    int PvpGainIntel() const { return _PvpGainIntel; }
    int RobotModeGameTime() const { return _RobotModeGameTime; }
    int InitEnergy() const { return _InitEnergy; }
    int ZombieDisplay() const { return _ZombieDisplay; }
    int ZombieUnlock() const { return _ZombieUnlock; }
    int IntelLimit() const { return _IntelLimit; }
    int OnlineDisplay() const { return _OnlineDisplay; }
    int ChangeNameLimit() const { return _ChangeNameLimit; }
    float EngPerSec() const { return _EngPerSec; }

    // Reads "etcData" into the settings of `mgr`.
    static void SetData(EtcDataMgr* mgr);
    void DataTest();

protected:
    void LoadConfig() override { SetData(this); }

private:
    std::vector<SingleValueTable::Setting> Settings();

    int _DareDisplay = 4;
    float _PvpGainIntelRate = 0.75f;
    int _DareUnlock = 5;
    int _OnlineUnlock = 2;
    int _PvpGainIntel = 1;
    int _RobotModeGameTime = 180;
    int _InitEnergy = 6;
    int _ZombieDisplay = 1;
    int _ZombieUnlock = 3;
    int _IntelLimit = 50;
    int _OnlineDisplay = 1;
    int _ChangeNameLimit = 1;
    float _EngPerSec = 0.35f;
};
