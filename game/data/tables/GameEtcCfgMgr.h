/*
 * Holds the battle and account settings as plain fields with built-in defaults, read through
 * getters. A load runs from LoadConfig to SetData, which overwrites the fields named in the table
 * through the pointers that Settings hands out. A new setting therefore needs a field with a
 * default, a getter and a line in Settings.
 */
#pragma once
#include <string>
#include <vector>

#include "game/core/singletons/DataMgrSingleton.h"
#include "game/data/tables/SingleValueTable.h"

// Named single values of "gameEtc" (XML): battle message timings, wave waits, deploy distances,
// account and survey options. Times are seconds. Each keeps its default until the table sets it.
class GameEtcCfgMgr : public DataMgrSingleton<GameEtcCfgMgr> {
public:
    float ShowGameModeDelay() const { return ShowGameModeDelay_; }
    float FirstWaveWaitTime() const { return FirstWaveWaitTime_; }
    float WaveFixedWaitTime() const { return WaveFixedWaitTime_; }
    float WaveStartDelayTime() const { return WaveStartDelayTime_; }
    float TimeInfoFadein() const { return TimeInfoFadein_; }
    float TimeInfoFadeout() const { return TimeInfoFadeout_; }
    float TimeInfoSustain() const { return TimeInfoSustain_; }
    float TimeRewardFadein() const { return TimeRewardFadein_; }
    float TimeRewardFadeout() const { return TimeRewardFadeout_; }
    float TimeRewardSustain() const { return TimeRewardSustain_; }
    float TimeTaskFadein() const { return TimeTaskFadein_; }
    float TimeTaskFadeout() const { return TimeTaskFadeout_; }
    float TimeTaskSustain() const { return TimeTaskSustain_; }
    bool Ac() const { return Ac_; }
    float WWWTimeOut() const { return WWWTimeOut_; }
    bool DelayFightResultRequest() const { return DelayFightResultRequest_; }
    int ServerTimezoneOffsetSeconds() const { return ServerTimezoneOffsetSeconds_; }
    bool ContainSimplified_Chinese() const { return ContainSimplified_Chinese_; }
    int AutoPopADLevel() const { return AutoPopADLevel_; }
    bool QuestionnaireVisible() const { return QuestionnaireVisible_; }
    int QuestionnaireLevel() const { return QuestionnaireLevel_; }
    // Returns a reference to the field itself, so a later load changes the text seen through it;
    // copy it to keep it.
    const std::string& QuestionnaireUrl() const { return QuestionnaireUrl_; }
    bool UploadAPKInfo() const { return UploadAPKInfo_; }
    int AccountReplaceLevel() const { return AccountReplaceLevel_; }
    int Airborne2MainTowerMinDis() const { return Airborne2MainTowerMinDis_; }
    int TutorialRewardGold() const { return TutorialRewardGold_; }

    // Reads "gameEtc" into the settings of `mgr`.
    static void SetData(GameEtcCfgMgr* mgr);
    // Logs the current value of every entry in Settings. It can't be const, because Settings hands
    // out writable pointers.
    void DataTest();

protected:
    void LoadConfig() override { SetData(this); }

private:
    std::vector<SingleValueTable::Setting> Settings();

    // The C++ type of a field decides the type its table entry must declare. A float field takes
    // only type "float": an entry with type "int" and value 2 ends the load, though 2 would fit.
    float ShowGameModeDelay_ = 3;
    float FirstWaveWaitTime_ = 2;
    float WaveFixedWaitTime_ = 0.75f;
    float WaveStartDelayTime_ = 2;
    float TimeInfoFadein_ = 0.4f;
    float TimeInfoFadeout_ = 0.25f;
    float TimeInfoSustain_ = 1.25f;
    float TimeRewardFadein_ = 0.15f;
    float TimeRewardFadeout_ = 0.15f;
    float TimeRewardSustain_ = 1;
    float TimeTaskFadein_ = 0.25f;
    float TimeTaskFadeout_ = 0.25f;
    float TimeTaskSustain_ = 5;
    bool Ac_ = true;
    float WWWTimeOut_ = 60;
    bool DelayFightResultRequest_ = true;
    // 28800 / 3600 = 8, so the default offset is eight hours.
    int ServerTimezoneOffsetSeconds_ = 28800;
    bool ContainSimplified_Chinese_ = true;
    int AutoPopADLevel_ = 3;
    bool QuestionnaireVisible_ = true;
    int QuestionnaireLevel_ = 5;
    // No outside address is built in; the table names the page.
    std::string QuestionnaireUrl_;
    bool UploadAPKInfo_ = false;
    int AccountReplaceLevel_ = 6;
    // Declared int, so its entry must have type "int", not "float".
    int Airborne2MainTowerMinDis_ = 960;
    int TutorialRewardGold_ = 200;
};
