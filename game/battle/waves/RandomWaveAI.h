#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/time/Task.h"
#include "game/core/script/ScriptValues.h"

// Scene-placed drivers of the enemy side that roll reinforcement waves on a timer: the chance grows
// by 25 after every miss and falls back to 50 after a wave; waves of more than 3 are announced.
// They spend no energy and read no AI table. The kinds say how big a wave is and what it fields.
class RandomWaveAI : public engine::Behaviour {
    SK_COMPONENT(RandomWaveAI, engine::Behaviour)

public:
    static constexpr float UnitGap = 0.8f;
    static constexpr int MissRetry = 3;  // seconds to the next roll after a miss

    int createInterval = 15;
    int curCreateProb = 30;
    int amountAddProb1Camp = 5;
    int bastionInterval = 10;
    int superWeaponInterval = 60;

    virtual int GetAmount() = 0;
    void AddEnemyMain();
    // Turns the whole enemy force to the player's side now and then; whether it did.
    bool ControlMember();
    void SparkSuperWeapon();
    void BuildBastion() {}

protected:
    RandomWaveAI() = default;

    // The unit code and level of a wave's next unit; an empty code fields nothing.
    virtual std::pair<std::string, int> DrawUnit() = 0;
    // The running-sum draw over `amount`, then the second chance of a wave of 4 while the player
    // holds more camps than the enemy: lastChance (the size-4 chance) + amountAddProb1Camp per camp.
    int DrawAmount(const std::vector<int>& sums, const std::vector<int>& amount, int lastChance);

private:
    engine::Task AddEnemy(int count);
};

// A robot opponent's driver: its army, forts and super weapons from the robot's slots, wave sizes
// by its captain level. Idle until Init.
class RobotAI : public RandomWaveAI {
    SK_COMPONENT(RobotAI, RandomWaveAI)

public:
    static constexpr int MaxCaptainLevel = 25;

    std::vector<int> amount{1, 2, 3, 4};
    std::vector<std::vector<int>> amountProb;  // by captain level 1..25
    std::vector<int> amountProbFix;
    std::vector<std::string> armyNames;
    std::vector<int> armyLevels;
    std::vector<std::string> bastionNames;  // empty when the robot has no forts
    std::vector<int> bastionLevels;
    std::vector<std::string> superNames;  // empty when it has no super weapons
    std::vector<int> superLevels;
    int cmdLevel = 0;

    RobotAI();

    // "E1,3&C2,2" army and "M1,2" super-weapon slots; levels capped at the in-battle maximum. A
    // captain level outside 1..25 is clamped into it.
    void Init(int captainLevel, const std::string& slot_army, const std::string& slot_super,
              const std::string& slot_skill);
    int GetAmount() override;
    int GetE1Level() const;
    void AutoBuildE1() { (void)GetE1Level(); }

protected:
    std::pair<std::string, int> DrawUnit() override;
};

// The test wave driver: "E1"/"E2" at level 1 to 3 every few seconds; key F turns the enemy force.
class TestAI : public RandomWaveAI {
    SK_COMPONENT(TestAI, RandomWaveAI)

public:
    std::vector<std::string> realNames;
    std::vector<std::string> realSuperNames;
    std::vector<int> levelAddProbFix, amountProbFix, bastionAmountProbFix;
    std::vector<std::vector<std::string>> nameGroups{{"E1", "E2"}};
    std::vector<int> cntInGroup{2};
    std::vector<int> amount{1, 2, 3, 4};
    std::vector<int> amountProb{74, 20, 5, 1};
    std::uint8_t baseLevel = 1;
    std::vector<std::uint8_t> levelAdd{0, 1, 2};
    std::vector<int> levelAddProb{84, 15, 1};
    std::vector<std::vector<std::string>> superWeaponNameGroups{{"M1"}};
    std::vector<int> cntInSuperGroup{1};
    std::uint8_t superWeaponLevel = 1;
    std::vector<std::string> bastionNames{"C2"};
    std::vector<int> bastionAmount{1, 2, 3, 4};
    std::vector<int> bastionAmountProb{76, 20, 3, 1};

    TestAI();

    void Init();
    virtual void ConfigData() {}
    int GetAmount() override;
    std::string GetName();
    std::uint8_t GetLevel();
    int GetBastionAmount();
    std::string GetSuperWeaponName();
    std::string GetBastionName();

protected:
    void Start() override { Init(); }
    void Update() override;
    std::pair<std::string, int> DrawUnit() override;
};

template <>
struct engine::ScriptValue<RobotAI*> : engine::ComponentScriptValue<RobotAI> {};
template <>
struct engine::ScriptValue<TestAI*> : engine::ComponentScriptValue<TestAI> {};
