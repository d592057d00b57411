/*
 * Runs a battle as a chain of waves: a delayed NextWave raises the wave number, fetches its row
 * and starts the spawn task, and a clear pays the gold and schedules the following NextWave. A
 * clear is detected in two places, by the spawn task when it ends and by the kill handler outside
 * spawning, with isCreating deciding which is in charge. clearedWave keeps the two from paying one
 * wave twice. The game-over handler ends the chain by stopping the task and the pending call.
 */
#include "game/battle/waves/ZombieWaveCtrl.h"

#include <algorithm>
#include <limits>

#include "engine/base/Random.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scenescript/SceneScript.h"
#include "game/battle/field/teams/BattlefieldFlagMgr.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/port/BattleEvents.h"
#include "game/battle/port/BattleScreen.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/state/FightTimeMgr.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"

SK_REGISTER(ZombieWaveCtrl) {}

using Debug = MyDebug::Debug;

namespace {

// Built anew for adding and for removing: handlers of the same object and method compare equal, so
// RemoveListener gets a match.
Callback<BaseBody*> KilledHandler(ZombieWaveCtrl* c) {
    return Callback<BaseBody*>(c, &ZombieWaveCtrl::OnUnitBeKilled);
}
Callback<BattleResult> GameOverHandler(ZombieWaveCtrl* c) {
    return Callback<BattleResult>(c, &ZombieWaveCtrl::OnGameOver);
}

// Clears the flag however the spawn task ends: run out or stopped.
struct CreatingGuard {
    // A Ref rather than a plain pointer, so the destructor can tell whether the controller still
    // exists before writing to it.
    engine::Ref<ZombieWaveCtrl> ctrl;
    explicit CreatingGuard(ZombieWaveCtrl* c) : ctrl(c) { c->isCreating = true; }
    CreatingGuard(const CreatingGuard&) = delete;
    CreatingGuard& operator=(const CreatingGuard&) = delete;
    ~CreatingGuard() {
        if (ZombieWaveCtrl* c = ctrl.get()) c->isCreating = false;
    }
};

}  // namespace

void ZombieWaveCtrl::Start() {
    Messenger<BaseBody*>::AddListener(BattleEvents::UnitBeKilled, KilledHandler(this));
    Messenger<BattleResult>::AddListener(BattleEvents::GameOver, GameOverHandler(this));
    // Lets OnDestroy skip the removal when Start never ran.
    subscribed = true;
    MissionStart();
}

void ZombieWaveCtrl::OnDestroy() {
    if (!subscribed) return;
    Messenger<BaseBody*>::RemoveListener(BattleEvents::UnitBeKilled, KilledHandler(this));
    Messenger<BattleResult>::RemoveListener(BattleEvents::GameOver, GameOverHandler(this));
}

void ZombieWaveCtrl::MissionStart() {
    SKIRMISH_PATCHABLE(ZombieWaveCtrl, MissionStart);
    isFighting = true;
    Invoke("NextWave", BattlefieldMsgNotifier::WaveStartDelayTime(), [this] { NextWave(); });
    FightTimeMgr::Inst()->Timing();
    BattlefieldMsgNotifier::UpdateWaveTitle(0);
}

void ZombieWaveCtrl::NextWave() {
    SKIRMISH_PATCHABLE(ZombieWaveCtrl, NextWave);
    if (!isFighting) return;
    ++currentWave;
    const int maxWave = ZombieWaveDataMgr::Inst().MaxWave();
    // Clearing the last wave also schedules this call: with 20 waves the number goes to 21, is set
    // back to 20 and the battle is won.
    if (currentWave > maxWave) {
        currentWave = maxWave;
        if (TeamA* team = TeamA::Inst()) team->FinishFight(BattleResult::Win, 0);
        return;
    }
    BattlefieldMsgNotifier::ShowWaveInfo(currentWave, 0);
    BattlefieldMsgNotifier::UpdateWaveTitle(currentWave);
    curWaveData = ZombieWaveDataMgr::Inst().GetWaveData(currentWave);
    CreateAI();
}

void ZombieWaveCtrl::CreateAI() {
    SKIRMISH_PATCHABLE(ZombieWaveCtrl, CreateAI);
    StartTask(SpawnWave(), "CreateAI");
}

float ZombieWaveCtrl::GetFrontX() {
    SKIRMISH_PATCHABLE(ZombieWaveCtrl, GetFrontX);
    const float flagX = BattlefieldFlagMgr::Inst() ? BattlefieldFlagMgr::Inst()->GetFlagPosX(false)
                                                   : std::numeric_limits<float>::max();
    // Without an enemy flag the frontier reads as the largest float; the home stands in.
    if (!(flagX < std::numeric_limits<float>::max()))
        return TeamB::Inst() ? TeamB::Inst()->transform()->position().x : 0;
    // A flag at 3000 gives 4200. The home returned above gets no offset, so there front and home
    // coincide and the whole wave spawns at one x.
    return flagX + FrontOffset;
}

engine::Task ZombieWaveCtrl::SpawnWave() {
    // A wave the table lacks would never clear, and the battle could only be lost: it counts as
    // cleared without gold.
    if (!curWaveData) {
        Debug::LogError("zombieWaveData: no wave " + std::to_string(currentWave) +
                        "; it counts as cleared without gold");
        WaveCleared();
        co_return;
    }
    {
        CreatingGuard guard(this);
        // The task's own share of the row, which stays valid across the waits even if curWaveData
        // is replaced.
        const std::shared_ptr<const ZombieWaveData> wave = curWaveData;
        const float frontX = GetFrontX();
        const float homeX = TeamB::Inst() ? TeamB::Inst()->transform()->position().x : frontX;
        const float basicX = engine::Random::Range(frontX, homeX);
        bool noCodeLogged = false;
        // num counts draws, not units: a draw that finds no code or no team still uses up its turn
        // and its wait.
        for (int i = 0; i < wave->num; ++i) {
            co_await engine::WaitSeconds(engine::Random::Range(wave->intervalMin, wave->intervalMax));
            const std::optional<std::string> code = wave->GetRandomUnit();
            if (!code) {
                if (!noCodeLogged)
                    Debug::LogError("zombieWaveData: wave " + std::to_string(currentWave) +
                                    " has more weights than unit codes; the unit drawn past them is skipped");
                noCodeLogged = true;
                continue;
            }
            TeamB* team = TeamB::Inst();
            if (!team) continue;
            // With front 4200, home 5000 and basicX 4950, a scatter of 80 gives 5030, which is
            // pulled back to 5000.
            float x = basicX + static_cast<float>(engine::Random::Range(-SpawnScatter, SpawnScatter));
            if (x < frontX)
                x = frontX;
            else if (x > homeX)
                x = homeX;
            team->AddMember(*code, nullptr, "Menu", wave->lev,
                            BaseBodyMaker::inst().GetBornPosition(*code, x, -1), {0, 0, 0});
        }
    }
    // A wave whose units all died while it spawned (or that had none) is cleared now: no later
    // death would come to clear it.
    if (OnlyBuildingsLeft(nullptr)) WaveCleared();
}

bool ZombieWaveCtrl::OnlyBuildingsLeft(const BaseBody* leaving) {
    // The unit whose death is being reported may still be listed as alive, and it must not hold up
    // the clear.
    for (BaseBody* unit : BattlefieldUnitsMgr::inst()->GetAliveUnits(false))
        if (unit != leaving && !unit->IsBuilding) return false;
    return true;
}

void ZombieWaveCtrl::OnUnitBeKilled(BaseBody* body) {
    // Deaths during spawning are left to the check at the end of SpawnWave; otherwise killing the
    // first unit before the second appears would clear the wave.
    if (isCreating || !body || body->ifA_() || !isFighting) return;
    if (!OnlyBuildingsLeft(body)) return;
    WaveCleared();
}

void ZombieWaveCtrl::WaveCleared() {
    // A building's death after the clear would pay the wave again.
    if (clearedWave == currentWave) return;
    // Both numbers start at 0, so the check above also turns away deaths before wave 1.
    clearedWave = currentWave;
    FightStatusDataMgr* status = FightStatusDataMgr::inst();
    status->MaxWave = currentWave;
    status->AddRewardGold(curWaveData ? curWaveData->rwd : 0);
    const float rewardWait =
        BattlefieldMsgNotifier::XpTotalTime() + BattlefieldMsgNotifier::WaveFixedWaitTime();
    BattlefieldMsgNotifier::ShowWaveCompeleteInfo(currentWave, rewardWait);
    // At most one NextWave may be pending, or a wave would be skipped.
    CancelInvoke("NextWave");
    Invoke(
        "NextWave",
        rewardWait + BattlefieldMsgNotifier::InfoTotalTime() + BattlefieldMsgNotifier::WaveStartDelayTime(),
        [this] { NextWave(); });
}

void ZombieWaveCtrl::OnGameOver(BattleResult) {
    // Deaths after the end are no clears: the battle is settled.
    isFighting = false;
    StopAllTasks();
    CancelInvoke();
    enabled(false);
}
