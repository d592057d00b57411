#pragma once
#include <string>
#include <vector>

#include "game/core/singletons/DataMgrSingleton.h"
#include "game/data/tables/SingleValueTable.h"

// Named single values of "gameEtc" (XML): battle message timings, wave waits, deploy distances,
// account and survey options. Times are seconds. Each keeps its default until the table sets it.
class GameEtcCfgMgr : public DataMgrSingleton<GameEtcCfgMgr> {
public:
    float ShowGameModeDelay() const { return _ShowGameModeDelay; }
    float FirstWaveWaitTime() const { return _FirstWaveWaitTime; }
    float WaveFixedWaitTime() const { return _WaveFixedWaitTime; }
    float WaveStartDelayTime() const { return _WaveStartDelayTime; }
    float TimeInfoFadein() const { return _TimeInfoFadein; }
    float TimeInfoFadeout() const { return _TimeInfoFadeout; }
    float TimeInfoSustain() const { return _TimeInfoSustain; }
    float TimeRewardFadein() const { return _TimeRewardFadein; }
    float TimeRewardFadeout() const { return _TimeRewardFadeout; }
    float TimeRewardSustain() const { return _TimeRewardSustain; }
    float TimeTaskFadein() const { return _TimeTaskFadein; }
    float TimeTaskFadeout() const { return _TimeTaskFadeout; }
    float TimeTaskSustain() const { return _TimeTaskSustain; }
    bool Ac() const { return _Ac; }
    float WWWTimeOut() const { return _WWWTimeOut; }
    bool DelayFightResultRequest() const { return _DelayFightResultRequest; }
    int ServerTimezoneOffsetSeconds() const { return _ServerTimezoneOffsetSeconds; }
    bool ContainSimplified_Chinese() const { return _ContainSimplified_Chinese; }
    int AutoPopADLevel() const { return _AutoPopADLevel; }
    bool QuestionnaireVisible() const { return _QuestionnaireVisible; }
    int QuestionnaireLevel() const { return _QuestionnaireLevel; }
    const std::string& QuestionnaireUrl() const { return _QuestionnaireUrl; }
    bool UploadAPKInfo() const { return _UploadAPKInfo; }
    int AccountReplaceLevel() const { return _AccountReplaceLevel; }
    int Airborne2MainTowerMinDis() const { return _Airborne2MainTowerMinDis; }
    int TutorialRewardGold() const { return _TutorialRewardGold; }

    // Reads "gameEtc" into the settings of `mgr`.
    static void SetData(GameEtcCfgMgr* mgr);
    void DataTest();

protected:
    void LoadConfig() override { SetData(this); }

private:
    std::vector<SingleValueTable::Setting> Settings();

    float _ShowGameModeDelay = 3;
    float _FirstWaveWaitTime = 2;
    float _WaveFixedWaitTime = 0.75f;
    float _WaveStartDelayTime = 2;
    float _TimeInfoFadein = 0.4f;
    float _TimeInfoFadeout = 0.25f;
    float _TimeInfoSustain = 1.25f;
    float _TimeRewardFadein = 0.15f;
    float _TimeRewardFadeout = 0.15f;
    float _TimeRewardSustain = 1;
    float _TimeTaskFadein = 0.25f;
    float _TimeTaskFadeout = 0.25f;
    float _TimeTaskSustain = 5;
    bool _Ac = true;
    float _WWWTimeOut = 60;
    bool _DelayFightResultRequest = true;
    int _ServerTimezoneOffsetSeconds = 28800;
    bool _ContainSimplified_Chinese = true;
    int _AutoPopADLevel = 3;
    bool _QuestionnaireVisible = true;
    int _QuestionnaireLevel = 5;
    // No outside address is built in; the table names the page.
    std::string _QuestionnaireUrl;
    bool _UploadAPKInfo = false;
    int _AccountReplaceLevel = 6;
    int _Airborne2MainTowerMinDis = 960;
    int _TutorialRewardGold = 200;
};
