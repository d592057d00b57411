#pragma once
#include <memory>

#include "engine/scene/Component.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/battle/port/BattleResult.h"
#include "game/core/script/ScriptValues.h"
#include "game/data/tables/levels/ZombieWaveDataMgr.h"

class BaseBody;

// The opposing side of the zombie mode: numbered waves from "zombieWaveData", no main tower, no
// energy. A wave is cleared when the enemy has nothing alive but buildings once its spawning is
// over; the player earns its gold and the next wave follows the banners. The wave after the last
// one wins the battle.
class ZombieWaveCtrl : public engine::Behaviour {
    SK_COMPONENT(ZombieWaveCtrl, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(ZombieWaveCtrl);

public:
    static constexpr float FrontOffset = 1200;  // spawns start this far behind the enemy frontier
    static constexpr int SpawnScatter = 100;    // units of a wave scatter this much around one point

    int currentWave = 0;
    std::shared_ptr<const ZombieWaveData> curWaveData;
    bool isFighting = false;
    bool isCreating = false;

    void MissionStart();
    void NextWave();
    // Starts the current wave's spawn task.
    void CreateAI();
    // The enemy frontier plus FrontOffset (the enemy home when the enemy has no flag).
    float GetFrontX();

    void OnUnitBeKilled(BaseBody* body);
    void OnGameOver(BattleResult result);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Task SpawnWave();
    // No alive enemy but buildings (the unit `leaving` aside).
    static bool OnlyBuildingsLeft(const BaseBody* leaving);
    void WaveCleared();
    bool subscribed = false;
    int clearedWave = 0;
};

template <>
struct engine::ScriptValue<ZombieWaveCtrl*> : engine::ComponentScriptValue<ZombieWaveCtrl> {};
