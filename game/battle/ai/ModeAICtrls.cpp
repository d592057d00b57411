/*
 * Starts and times the three AI battle modes on top of BasicAIWaveCtrl. Each Start loads the
 * level's AI records, subscribes to the battle events and sets the clock; each Update runs the
 * base step and calls Timeout once the clock has run out. The modes differ in where the limit
 * comes from, whether a score is shown, and the result and delay a timeout gives.
 */
#include "game/battle/ai/ModeAICtrls.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/scenescript/SceneScript.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/port/BattleScreen.h"
#include "game/battle/state/FightTimeMgr.h"
#include "game/core/base/MyDebug.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/tables/EtcDataMgr.h"
#include "game/data/tables/levels/DareModeDataMgr.h"
#include "game/data/tables/levels/LevelRewardDataMgr.h"

SK_REGISTER(NormalLevelAICtrl) {}
SK_REGISTER(RobotAICtrl) {}
SK_REGISTER(DareModeAICtrl) {
    t.Field("limitTime", &DareModeAICtrl::limitTime);
}

using Debug = MyDebug::Debug;

namespace {

// The clock, the HUD's clock refresh and, where the mode shows one, the score.
void StartClock(float limit, bool showScore) {
    // A limit of 0 makes the clock count up, which the callers rely on when their tables give no
    // limit.
    FightTimeMgr::Inst()->Timing(limit);
    BattlefieldMsgNotifier::RepeatUpdateDisplayTime();
    if (showScore) BattlefieldMsgNotifier::UpdateScore(0, 0);
}

// Ends the battle once: the controller disables itself, so a clock that stays timed out does not
// end it again.
void EndOnTimeout(BasicAIWaveCtrl* ctrl, BattleResult result, float delay) {
    // Without a player team nothing is reported, yet the controller is still disabled.
    if (TeamA* team = TeamA::Inst()) team->FinishFight(result, delay);
    ctrl->enabled(false);
}

}  // namespace

void NormalLevelAICtrl::Start() {
    SKIRMISH_PATCHABLE(NormalLevelAICtrl, Start);
    const std::string levID = LocalUserProfile::inst()->LevID;
    InitAIData(levID);
    AddListener();
    auto ext = LevelRewardDataMgr::Inst().GetExtInfoByLevel(levID);
    if (!ext)
        Debug::LogError("NormalLevelAICtrl: level " + levID + " has no time limit; the clock counts up");
    StartClock(ext ? static_cast<float>(ext->TimeLimit) : 0, true);
}

void NormalLevelAICtrl::Update() {
    // The base step comes first, so energy and a forced wave still advance in the frame that times
    // out.
    if (StepAndTimedOut()) Timeout();
}

void NormalLevelAICtrl::Timeout() {
    SKIRMISH_PATCHABLE(NormalLevelAICtrl, Timeout);
    EndOnTimeout(this, BattleResult::Timeout, 1);
}

void RobotAICtrl::Start() {
    SKIRMISH_PATCHABLE(RobotAICtrl, Start);
    InitAIData(LocalUserProfile::inst()->LevID);
    StartClock(static_cast<float>(EtcDataMgr::Inst().RobotModeGameTime()), true);
    AddListener();
}

void RobotAICtrl::Update() {
    if (StepAndTimedOut()) Timeout();
}

void RobotAICtrl::Timeout() {
    SKIRMISH_PATCHABLE(RobotAICtrl, Timeout);
    EndOnTimeout(this, BattleResult::Timeout, 0);
}

void DareModeAICtrl::Start() {
    SKIRMISH_PATCHABLE(DareModeAICtrl, Start);
    const auto& profile = *LocalUserProfile::inst();
    InitAIData(profile.LevID);
    // Cleared first because a stage may be found yet hold no LimitTime task; the search stops at
    // the first match.
    limitTime = 0;
    if (auto stage = DareModeDataMgr::Inst().GetStageData(profile.FightDareStage)) {
        for (const auto& task : stage->sub) {
            if (task.cond != SubtaskCond::LimitTime) continue;
            limitTime = static_cast<float>(task.val);
            break;
        }
    } else {
        Debug::LogError("DareModeAICtrl: no dare stage " + std::to_string(profile.FightDareStage) +
                        "; the clock counts up");
    }
    StartClock(limitTime, false);
    AddListener();
}

void DareModeAICtrl::Update() {
    if (StepAndTimedOut()) Timeout();
}

void DareModeAICtrl::Timeout() {
    SKIRMISH_PATCHABLE(DareModeAICtrl, Timeout);
    // Running out of time is a defeat in this mode, where the other two report Timeout.
    EndOnTimeout(this, BattleResult::Lose, 1);
}
