#include "game/data/tables/EtcDataMgr.h"

#include "game/data/store/ConfigReloadList.h"

namespace {
const ConfigReloadList::Entry<EtcDataMgr> reload(ConfigReloadOrder::EtcDataMgr, "EtcDataMgr");
}  // namespace

std::vector<SingleValueTable::Setting> EtcDataMgr::Settings() {
    return {SK_SINGLE_VALUE(_DareDisplay),   SK_SINGLE_VALUE(_PvpGainIntelRate),
            SK_SINGLE_VALUE(_DareUnlock),    SK_SINGLE_VALUE(_OnlineUnlock),
            SK_SINGLE_VALUE(_PvpGainIntel),  SK_SINGLE_VALUE(_RobotModeGameTime),
            SK_SINGLE_VALUE(_InitEnergy),    SK_SINGLE_VALUE(_ZombieDisplay),
            SK_SINGLE_VALUE(_ZombieUnlock),  SK_SINGLE_VALUE(_IntelLimit),
            SK_SINGLE_VALUE(_OnlineDisplay), SK_SINGLE_VALUE(_ChangeNameLimit),
            SK_SINGLE_VALUE(_EngPerSec)};
}

void EtcDataMgr::SetData(EtcDataMgr* mgr) {
    SingleValueTable::SetFromJson("etcData", mgr->Settings());
}

void EtcDataMgr::DataTest() {
    SingleValueTable::LogAll(Settings());
}
