#pragma once
#include "engine/script/Patch.h"
#include "game/core/script/ScriptValues.h"
#include "game/core/singletons/ComponentSingleton.h"

// The player's deploy energy: regenerates per second of game time up to the level's cap.
// "PowerModified" goes out on whole-number changes and on explicit changes only.
class BattlefieldPowerMgr : public ComponentSingleton<BattlefieldPowerMgr> {
    SK_COMPONENT(BattlefieldPowerMgr, ComponentSingleton<BattlefieldPowerMgr>)
    SKIRMISH_PATCHABLE_CLASS(BattlefieldPowerMgr);

public:
    void Init();
    float CurrentPower() const { return currentPower; }
    float CurrentLevelMaxPower() const { return maxPower; }
    bool IsInited() const { return isInited; }
    float AddSpeed() const { return addSpeed; }
    void AddPower(float powerAdd);
    void ModifyPower(float changed);

    void Release() override {}
    void Start() override;
    void Update() override;

private:
    float currentPower = 0;
    float maxPower = 0;
    float addSpeed = 0;
    bool isInited = false;
    int lastIntPower = 0;
};

template <>
struct engine::ScriptValue<BattlefieldPowerMgr*> : engine::ComponentScriptValue<BattlefieldPowerMgr> {};
