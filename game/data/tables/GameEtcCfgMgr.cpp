#include "game/data/tables/GameEtcCfgMgr.h"

#include "game/data/store/ConfigReloadList.h"

namespace {
const ConfigReloadList::Entry<GameEtcCfgMgr> reload(ConfigReloadOrder::GameEtcCfgMgr, "GameEtcCfgMgr");
}  // namespace

std::vector<SingleValueTable::Setting> GameEtcCfgMgr::Settings() {
    return {SK_SINGLE_VALUE(_ShowGameModeDelay),
            SK_SINGLE_VALUE(_FirstWaveWaitTime),
            SK_SINGLE_VALUE(_WaveFixedWaitTime),
            SK_SINGLE_VALUE(_WaveStartDelayTime),
            SK_SINGLE_VALUE(_TimeInfoFadein),
            SK_SINGLE_VALUE(_TimeInfoFadeout),
            SK_SINGLE_VALUE(_TimeInfoSustain),
            SK_SINGLE_VALUE(_TimeRewardFadein),
            SK_SINGLE_VALUE(_TimeRewardFadeout),
            SK_SINGLE_VALUE(_TimeRewardSustain),
            SK_SINGLE_VALUE(_TimeTaskFadein),
            SK_SINGLE_VALUE(_TimeTaskFadeout),
            SK_SINGLE_VALUE(_TimeTaskSustain),
            SK_SINGLE_VALUE(_Ac),
            SK_SINGLE_VALUE(_WWWTimeOut),
            SK_SINGLE_VALUE(_DelayFightResultRequest),
            SK_SINGLE_VALUE(_ServerTimezoneOffsetSeconds),
            SK_SINGLE_VALUE(_ContainSimplified_Chinese),
            SK_SINGLE_VALUE(_AutoPopADLevel),
            SK_SINGLE_VALUE(_QuestionnaireVisible),
            SK_SINGLE_VALUE(_QuestionnaireLevel),
            SK_SINGLE_VALUE(_QuestionnaireUrl),
            SK_SINGLE_VALUE(_UploadAPKInfo),
            SK_SINGLE_VALUE(_AccountReplaceLevel),
            SK_SINGLE_VALUE(_Airborne2MainTowerMinDis),
            SK_SINGLE_VALUE(_TutorialRewardGold)};
}

void GameEtcCfgMgr::SetData(GameEtcCfgMgr* mgr) {
    SingleValueTable::SetFromXml("gameEtc", mgr->Settings());
}

void GameEtcCfgMgr::DataTest() {
    SingleValueTable::LogAll(Settings());
}
