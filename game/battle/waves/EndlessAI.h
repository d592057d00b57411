#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/time/Task.h"
#include "game/core/script/ScriptValues.h"

// The spawner of an endless battle, placed in its scene: a wave of soldiers every 8 s, a level that
// rises by one every 20 s up to the in-battle cap, and wave sizes whose chances drift towards
// larger waves every 30 s and answer the camps each side holds. No energy, no forts.
class EndlessAI : public engine::Behaviour {
    SK_COMPONENT(EndlessAI, engine::Behaviour)

public:
    static constexpr float UnitGap = 0.8f;

    int createInterval = 8;
    int levelAutoIncreaseInterval = 20;
    int resetDataInterval = 30;
    std::vector<std::string> realNames{"J1", "J2", "J3"};
    std::vector<int> amountProbFix;
    std::vector<int> amount{1, 2, 3, 4};
    std::vector<int> amountProb{64, 20, 15, 1};
    std::uint8_t baseLevel = 1;

    void Init();
    void BuildAmountProbFix();
    void RebuildAmountProb();
    int GetAmount();
    std::string GetName();
    std::uint8_t GetLevel() const { return baseLevel; }

    void AddEnemyMain();
    void LevelAutoIncrease();
    void ResetData();

protected:
    void Start() override;

private:
    engine::Task AddEnemy(int count);
    // Whether the factory has a template for the code; a code without one is skipped with one
    // warning, so a soldier kind still to come does not break the waves.
    bool CanField(const std::string& code);
    std::set<std::string> unfieldable;
};

template <>
struct engine::ScriptValue<EndlessAI*> : engine::ComponentScriptValue<EndlessAI> {};
