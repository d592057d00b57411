/*
 * Binds each "gameEtc" entry to a field of GameEtcCfgMgr and leaves the reading to
 * SingleValueTable. Settings is the one list behind both directions: SetData writes through it
 * while loading and DataTest logs through it, so a field left out of it keeps its default and is
 * not logged.
 */
#include "game/data/tables/GameEtcCfgMgr.h"

#include "game/data/store/ConfigReloadList.h"

namespace {
// Nothing refers to this object by name; constructing it is what enters the manager in the reload
// list.
const ConfigReloadList::Entry<GameEtcCfgMgr> reload(ConfigReloadOrder::GameEtcCfgMgr, "GameEtcCfgMgr");
}  // namespace

std::vector<SingleValueTable::Setting> GameEtcCfgMgr::Settings() {
    // Keys carry a leading underscore because SingleValueTable puts "_" in front of an entry's
    // name before comparing: an element named Ac finds "_Ac". The entries point into this object,
    // so they must not outlive it.
    return {SK_SINGLE_VALUE_KEY("_ShowGameModeDelay", ShowGameModeDelay_),
            SK_SINGLE_VALUE_KEY("_FirstWaveWaitTime", FirstWaveWaitTime_),
            SK_SINGLE_VALUE_KEY("_WaveFixedWaitTime", WaveFixedWaitTime_),
            SK_SINGLE_VALUE_KEY("_WaveStartDelayTime", WaveStartDelayTime_),
            SK_SINGLE_VALUE_KEY("_TimeInfoFadein", TimeInfoFadein_),
            SK_SINGLE_VALUE_KEY("_TimeInfoFadeout", TimeInfoFadeout_),
            SK_SINGLE_VALUE_KEY("_TimeInfoSustain", TimeInfoSustain_),
            SK_SINGLE_VALUE_KEY("_TimeRewardFadein", TimeRewardFadein_),
            SK_SINGLE_VALUE_KEY("_TimeRewardFadeout", TimeRewardFadeout_),
            SK_SINGLE_VALUE_KEY("_TimeRewardSustain", TimeRewardSustain_),
            SK_SINGLE_VALUE_KEY("_TimeTaskFadein", TimeTaskFadein_),
            SK_SINGLE_VALUE_KEY("_TimeTaskFadeout", TimeTaskFadeout_),
            SK_SINGLE_VALUE_KEY("_TimeTaskSustain", TimeTaskSustain_),
            SK_SINGLE_VALUE_KEY("_Ac", Ac_),
            SK_SINGLE_VALUE_KEY("_WWWTimeOut", WWWTimeOut_),
            SK_SINGLE_VALUE_KEY("_DelayFightResultRequest", DelayFightResultRequest_),
            SK_SINGLE_VALUE_KEY("_ServerTimezoneOffsetSeconds", ServerTimezoneOffsetSeconds_),
            SK_SINGLE_VALUE_KEY("_ContainSimplified_Chinese", ContainSimplified_Chinese_),
            SK_SINGLE_VALUE_KEY("_AutoPopADLevel", AutoPopADLevel_),
            SK_SINGLE_VALUE_KEY("_QuestionnaireVisible", QuestionnaireVisible_),
            SK_SINGLE_VALUE_KEY("_QuestionnaireLevel", QuestionnaireLevel_),
            SK_SINGLE_VALUE_KEY("_QuestionnaireUrl", QuestionnaireUrl_),
            SK_SINGLE_VALUE_KEY("_UploadAPKInfo", UploadAPKInfo_),
            SK_SINGLE_VALUE_KEY("_AccountReplaceLevel", AccountReplaceLevel_),
            SK_SINGLE_VALUE_KEY("_Airborne2MainTowerMinDis", Airborne2MainTowerMinDis_),
            SK_SINGLE_VALUE_KEY("_TutorialRewardGold", TutorialRewardGold_)};
}

void GameEtcCfgMgr::SetData(GameEtcCfgMgr* mgr) {
    // Nothing is reset first, so an entry the table lacks leaves its field as it was. The
    // temporary list lives until the call returns, which is as long as the span over it is used.
    SingleValueTable::SetFromXml("gameEtc", mgr->Settings());
}

void GameEtcCfgMgr::DataTest() {
    SingleValueTable::LogAll(Settings());
}
