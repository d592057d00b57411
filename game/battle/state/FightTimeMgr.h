#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/core/script/ScriptValues.h"

// The battle clock: steps of 0.5 s of game time (so it stands still while the game is paused),
// counting down to a limit or up without end. Each step broadcasts "MSG_PlayGameTimeUpdate".
class FightTimeMgr : public engine::Behaviour {
    SK_COMPONENT(FightTimeMgr, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(FightTimeMgr);

public:
    static constexpr float kStep = 0.5f;

    // The registered clock, else the first one in the scene, else a new object "FightTimeMgr".
    static FightTimeMgr* Inst();
    // The registered clock only; null while the battle has none (never makes one).
    static FightTimeMgr* Registered() { return _instance.get(); }

    // Starts from 0; the first step runs at once. A limit of 0 or below counts up.
    void Timing(float limitTime);
    void Timing();
    void StopTiming();
    // Lets a stopped clock go on if its step task still runs; never restarts the task.
    void ResumeTiming();
    void ReTiming(float limitTime);
    void StorePassedFightTime(float passedTime);
    void StorePassedFightTimeThisRound();
    bool IsTimeOut();

    float TotalFightTime() const { return gameTime + storedTime; }
    float DisplayTime() const { return displayTime > 0 ? displayTime : 0; }
    bool IsCountDown() const { return limitTime > 0; }
    float LimitTime() const { return limitTime; }
    float GameTime() const { return gameTime; }

    int roundTime = 0;  // a scene value; nothing in the battle sets it

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void RecomputeDisplayTime();
    void RestartTicks();
    engine::Task Timing_Ienum();

    float gameTime = 0;
    float limitTime = 0;
    float displayTime = 0;
    bool timing = false;
    float storedTime = 0;

    static inline engine::Ref<FightTimeMgr> _instance;
};

template <>
struct engine::ScriptValue<FightTimeMgr*> : engine::ComponentScriptValue<FightTimeMgr> {};
