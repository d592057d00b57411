#pragma once
#include "game/battle/ai/BasicAIWaveCtrl.h"
#include "game/battle/port/BattleResult.h"

// The AI modes' controllers: each sets the wave controller up for its mode, starts the battle clock
// with the mode's time limit and ends the battle once when the clock runs out.

class NormalLevelAICtrl : public BasicAIWaveCtrl {
    SK_COMPONENT(NormalLevelAICtrl, BasicAIWaveCtrl)
    SKIRMISH_PATCHABLE_CLASS(NormalLevelAICtrl);

public:
    void Timeout();

protected:
    void Start() override;
    void Update() override;
};

// Battles against a robot opponent.
class RobotAICtrl : public BasicAIWaveCtrl {
    SK_COMPONENT(RobotAICtrl, BasicAIWaveCtrl)
    SKIRMISH_PATCHABLE_CLASS(RobotAICtrl);

public:
    void Timeout();

protected:
    void Start() override;
    void Update() override;
};

class DareModeAICtrl : public BasicAIWaveCtrl {
    SK_COMPONENT(DareModeAICtrl, BasicAIWaveCtrl)
    SKIRMISH_PATCHABLE_CLASS(DareModeAICtrl);

public:
    float limitTime = 0;  // the stage's first LimitTime sub-task; 0 counts up without an end

    void Timeout();

protected:
    void Start() override;
    void Update() override;
};

template <>
struct engine::ScriptValue<NormalLevelAICtrl*> : engine::ComponentScriptValue<NormalLevelAICtrl> {};
template <>
struct engine::ScriptValue<RobotAICtrl*> : engine::ComponentScriptValue<RobotAICtrl> {};
template <>
struct engine::ScriptValue<DareModeAICtrl*> : engine::ComponentScriptValue<DareModeAICtrl> {};
