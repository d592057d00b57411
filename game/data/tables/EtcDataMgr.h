#pragma once
#include <vector>

#include "game/core/singletons/DataMgrSingleton.h"
#include "game/data/tables/SingleValueTable.h"

// Named single values of "etcData" (JSON): mode unlock levels, intel rules, battle energy, online
// battle time. Each keeps its default until the table sets it, and every name a table leaves out
// keeps its value over reloads.
class EtcDataMgr : public DataMgrSingleton<EtcDataMgr> {
public:
    int DareDisplay() const { return DareDisplay_; }
    float PvpGainIntelRate() const { return PvpGainIntelRate_; }
    int DareUnlock() const { return DareUnlock_; }
    int OnlineUnlock() const { return OnlineUnlock_; }
    int PvpGainIntel() const { return PvpGainIntel_; }
    int RobotModeGameTime() const { return RobotModeGameTime_; }
    int InitEnergy() const { return InitEnergy_; }
    int ZombieDisplay() const { return ZombieDisplay_; }
    int ZombieUnlock() const { return ZombieUnlock_; }
    int IntelLimit() const { return IntelLimit_; }
    int OnlineDisplay() const { return OnlineDisplay_; }
    int ChangeNameLimit() const { return ChangeNameLimit_; }
    float EngPerSec() const { return EngPerSec_; }

    // Reads "etcData" into the settings of `mgr`.
    static void SetData(EtcDataMgr* mgr);
    void DataTest();

protected:
    void LoadConfig() override { SetData(this); }

private:
    std::vector<SingleValueTable::Setting> Settings();

    int DareDisplay_ = 4;
    float PvpGainIntelRate_ = 0.75f;
    int DareUnlock_ = 5;
    int OnlineUnlock_ = 2;
    int PvpGainIntel_ = 1;
    int RobotModeGameTime_ = 180;
    int InitEnergy_ = 6;
    int ZombieDisplay_ = 1;
    int ZombieUnlock_ = 3;
    int IntelLimit_ = 50;
    int OnlineDisplay_ = 1;
    int ChangeNameLimit_ = 1;
    float EngPerSec_ = 0.35f;
};
