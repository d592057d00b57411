/*
 * Runs the battle clock as a named task that adds kStep, refreshes the display time and broadcasts
 * the elapsed time. Timing starts it from 0, and ReTiming gives a running clock a new limit. The
 * `timing` flag keeps the task's loop alive, so it must be true before the task starts.
 */
#include "game/battle/state/FightTimeMgr.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/battle/port/BattleEvents.h"
#include "game/core/events/Messenger.h"

SK_REGISTER(FightTimeMgr) {
    t.Field("roundTime", &FightTimeMgr::roundTime);
}

namespace {
const char* const kTickTask = "Timing_Ienum";
}  // namespace

FightTimeMgr* FightTimeMgr::Inst() {
    if (FightTimeMgr* t = _instance.get()) return t;
    engine::World* world = engine::World::TryCurrent();
    if (!world) return nullptr;
    if (FightTimeMgr* found = world->FindObjectOfType<FightTimeMgr>()) return found;
    return world->CreateObject("FightTimeMgr")->AddComponent<FightTimeMgr>();
}

void FightTimeMgr::Awake() {
    _instance = this;  // the last clock made wins
}

void FightTimeMgr::OnDestroy() {
    // An older clock that goes away must not unregister the newer one that replaced it.
    if (_instance.get() == this) _instance.reset();
}

void FightTimeMgr::Timing(float limit) {
    SKIRMISH_PATCHABLE(FightTimeMgr, Timing, limit);
    timing = true;
    limitTime = limit;
    // storedTime is kept, so TotalFightTime still includes time stored earlier.
    gameTime = 0;
    RecomputeDisplayTime();
    RestartTicks();
}

void FightTimeMgr::Timing() {
    Timing(-1);
}

void FightTimeMgr::StopTiming() {
    SKIRMISH_PATCHABLE(FightTimeMgr, StopTiming);
    // The task ends when it next wakes, without another step. A ResumeTiming before that keeps the
    // same task going.
    timing = false;
}

void FightTimeMgr::ResumeTiming() {
    SKIRMISH_PATCHABLE(FightTimeMgr, ResumeTiming);
    timing = true;
}

void FightTimeMgr::ReTiming(float limit) {
    SKIRMISH_PATCHABLE(FightTimeMgr, ReTiming, limit);
    if (!timing) return;
    // The new limit counts from now: at 180 s, a limit of 60 ends the clock at 240.
    limitTime = gameTime + limit;
    RecomputeDisplayTime();
    RestartTicks();
}

void FightTimeMgr::StorePassedFightTime(float passedTime) {
    SKIRMISH_PATCHABLE(FightTimeMgr, StorePassedFightTime, passedTime);
    storedTime += passedTime;
}

void FightTimeMgr::StorePassedFightTimeThisRound() {
    SKIRMISH_PATCHABLE(FightTimeMgr, StorePassedFightTimeThisRound);
    StorePassedFightTime(static_cast<float>(roundTime));
}

bool FightTimeMgr::IsTimeOut() {
    SKIRMISH_PATCHABLE(FightTimeMgr, IsTimeOut);
    // A clock without a limit never times out.
    return limitTime > 0 && gameTime >= limitTime;
}

void FightTimeMgr::RecomputeDisplayTime() {
    displayTime = limitTime > 0 ? limitTime - gameTime : gameTime;
    if (displayTime < 0) displayTime = 0;
}

void FightTimeMgr::RestartTicks() {
    // The old task goes first; two loops would both add steps and the clock would run too fast.
    StopTask(kTickTask);
    StartTask(Timing_Ienum(), kTickTask);
}

engine::Task FightTimeMgr::Timing_Ienum() {
    while (timing) {
        // Added before the wait, so a fresh clock announces 0.5 at once.
        gameTime += kStep;
        RecomputeDisplayTime();
        Messenger<float>::Broadcast(BattleEvents::PlayGameTimeUpdate, gameTime);
        co_await engine::WaitSeconds(kStep);
    }
}
