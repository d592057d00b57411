/*
 * Ties the names in the "etcData" table to the fields of the manager. Loading and the test log
 * both go through the one list that Settings builds, so they cover the same values.
 */
#include "game/data/tables/EtcDataMgr.h"

#include "game/data/store/ConfigReloadList.h"

namespace {
const ConfigReloadList::Entry<EtcDataMgr> reload(ConfigReloadOrder::EtcDataMgr, "EtcDataMgr");
}  // namespace

// A new setting needs its entry here besides its field and getter, or the table cannot change its
// default. The entries refer back to this object's fields, so a list must not be used after the
// object is gone.
std::vector<SingleValueTable::Setting> EtcDataMgr::Settings() {
    return {SK_SINGLE_VALUE_KEY("_DareDisplay", DareDisplay_),
            SK_SINGLE_VALUE_KEY("_PvpGainIntelRate", PvpGainIntelRate_),
            SK_SINGLE_VALUE_KEY("_DareUnlock", DareUnlock_),
            SK_SINGLE_VALUE_KEY("_OnlineUnlock", OnlineUnlock_),
            SK_SINGLE_VALUE_KEY("_PvpGainIntel", PvpGainIntel_),
            SK_SINGLE_VALUE_KEY("_RobotModeGameTime", RobotModeGameTime_),
            SK_SINGLE_VALUE_KEY("_InitEnergy", InitEnergy_),
            SK_SINGLE_VALUE_KEY("_ZombieDisplay", ZombieDisplay_),
            SK_SINGLE_VALUE_KEY("_ZombieUnlock", ZombieUnlock_),
            SK_SINGLE_VALUE_KEY("_IntelLimit", IntelLimit_),
            SK_SINGLE_VALUE_KEY("_OnlineDisplay", OnlineDisplay_),
            SK_SINGLE_VALUE_KEY("_ChangeNameLimit", ChangeNameLimit_),
            SK_SINGLE_VALUE_KEY("_EngPerSec", EngPerSec_)};
}

void EtcDataMgr::SetData(EtcDataMgr* mgr) {
    SingleValueTable::SetFromJson("etcData", mgr->Settings());
}

void EtcDataMgr::DataTest() {
    SingleValueTable::LogAll(Settings());
}
